/*
 * Keeps the links between parent and children in step on both sides, and computes world values by
 * walking up the parents on each call; nothing is cached.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace keystride {

Transform::~Transform() {
  // Only unlinks: the object is going away, so there is no activity to keep up to date.
  if (parent_) std::erase(parent_->children_, this);
  for (Transform* child : children_) child->parent_ = nullptr;
}

void Transform::SetParent(Transform* parent) {
  if (parent == parent_ || parent == this) return;
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  gameObject().RefreshActivity();
}

Vector3 Transform::position() const {
  if (!parent_) return localPosition;
  // A parent at x 10 with scale 2 puts a child with local x 3 at 16; SetPosition turns 16 back
  // into (16 - 10) / 2 = 3.
  return parent_->position() + localPosition.Scale(parent_->lossyScale());
}

void Transform::SetPosition(Vector3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  Vector3 origin = parent_->position();
  Vector3 scale = parent_->lossyScale();
  // A parent axis scaled to 0 cannot be inverted; dividing by 1 avoids the division by zero.
  auto safe = [](float v) { return v == 0 ? 1.0f : v; };
  localPosition = {(world.x - origin.x) / safe(scale.x), (world.y - origin.y) / safe(scale.y),
                   (world.z - origin.z) / safe(scale.z)};
}

Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale;
  return localScale.Scale(parent_->lossyScale());
}

}  // namespace keystride
