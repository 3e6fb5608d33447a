#pragma once

#include "platform/core/component.h"
#include "platform/core/rect.h"
#include "platform/core/vector.h"

namespace keystride {

class GameObject;

// The size of a graphic, widget or layout cell, around its object's position: `pivot` is the
// point of the rectangle (0..1 on each axis) that sits on the position. Sizes are in the units
// of the space the object lives in (canvas units under a Canvas, world units elsewhere) and are
// scaled by the object's world scale.
class UIRect : public Component {
 public:
  UIRect() = default;
  explicit UIRect(Vector2 size, Vector2 pivot = {0.5f, 0.5f}) : size(size), pivot(pivot) {}

  // The object's rect, added when it has none.
  static UIRect& Of(GameObject& object);

  Rect WorldRect() const;

  Vector2 size;
  Vector2 pivot{0.5f, 0.5f};
};

}  // namespace keystride
