#pragma once

#include "platform/render/graphic.h"
#include "platform/render/sprite.h"

namespace keystride {

enum class FillMethod { Horizontal, Vertical, Radial };

// A sprite filling its rect. With `fillAmount` below 1 only that part shows, from the left
// (Horizontal) or from the bottom (Vertical). A Radial image is the disc inscribed in its rect,
// of which the share `fillAmount` shows clockwise from the top, whatever its sprite.
class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(Sprite sprite, Color color = Color::White()) : sprite(std::move(sprite)) {
    this->color = color;
  }

  void Paint(Painter& painter, const PaintState& state) override;
  void AddLook(LookHash& hash) const override;

  Sprite sprite;
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
};

}  // namespace keystride
