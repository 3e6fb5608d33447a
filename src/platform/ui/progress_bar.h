#pragma once

#include "platform/render/graphic.h"

namespace keystride {

// A bar filled from the left to `value` (0 to 1): its colour is the track, `fillColor` the
// filled part; both rounded by `cornerRadius`.
class ProgressBar : public Graphic {
 public:
  void Paint(Painter& painter, const PaintState& state) override;
  void AddLook(LookHash& hash) const override;

  float value = 0;
  Color fillColor = Color::White();
  float cornerRadius = 0;
};

}  // namespace keystride
