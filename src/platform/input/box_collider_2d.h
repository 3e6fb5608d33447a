#pragma once

#include "platform/core/component.h"
#include "platform/core/rect.h"
#include "platform/core/vector.h"

namespace keystride {

// A box touch area on its object's layer, `offset` from the object's position and `size` wide,
// both scaled by the object's world scale. Takes part in point queries while enabled and
// active.
class BoxCollider2D : public Component {
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vector2 size, Vector2 offset = {}) : size(size), offset(offset) {}
  ~BoxCollider2D() override;

  Rect WorldBounds() const;

  Vector2 size{1, 1};
  Vector2 offset;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace keystride
