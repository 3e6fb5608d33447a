#pragma once

#include "platform/core/component.h"
#include "platform/core/vector.h"

namespace keystride {

// Places its active children in cells of `cellSize`, `columns` to a row, rows going down,
// `spacing` between cells, the whole grid centred on the object. Runs every frame, and at once
// through Rebuild.
class GridLayout : public Component {
 public:
  void Rebuild();

  Vector2 cellSize{100, 100};
  Vector2 spacing;
  int columns = 1;

 protected:
  void OnEnable() override { Rebuild(); }
  void Update() override { Rebuild(); }
};

}  // namespace keystride
