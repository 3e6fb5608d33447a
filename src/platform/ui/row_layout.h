#pragma once

#include "platform/core/component.h"

namespace keystride {

enum class LayoutAxis { Horizontal, Vertical };

// Places its active children side by side (left to right, or top to bottom), `spacing` apart,
// the whole row centred on the object. Each child takes the size of its UIRect along the row.
// Runs every frame, and at once through Rebuild.
class RowLayout : public Component {
 public:
  void Rebuild();

  LayoutAxis axis = LayoutAxis::Horizontal;
  float spacing = 0;

 protected:
  void OnEnable() override { Rebuild(); }
  void Update() override { Rebuild(); }
};

}  // namespace keystride
