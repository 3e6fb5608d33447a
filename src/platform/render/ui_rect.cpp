/*
 * Finds or adds an object's rect and turns its size and pivot into a world-space rectangle.
 */
#include "platform/render/ui_rect.h"

#include <cmath>

#include "platform/core/game_object.h"

namespace keystride {

UIRect& UIRect::Of(GameObject& object) {
  if (UIRect* rect = object.GetComponent<UIRect>()) return *rect;
  return object.AddComponent<UIRect>();
}

Rect UIRect::WorldRect() const {
  Vector3 position = transform().position();
  Vector3 scale = transform().lossyScale();
  // A mirrored object, with negative scale, keeps a positive width and height.
  float width = size.x * std::abs(scale.x);
  float height = size.y * std::abs(scale.y);
  return {position.x - pivot.x * width, position.y - pivot.y * height, width, height};
}

}  // namespace keystride
