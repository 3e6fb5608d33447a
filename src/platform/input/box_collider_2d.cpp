/*
 * Keeps the collider in Physics2D's list from OnEnable to OnDisable and computes its world box
 * afresh on each call. Removal is by address, so a second Remove changes nothing.
 */
#include "platform/input/box_collider_2d.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/physics_2d.h"

namespace keystride {

BoxCollider2D::~BoxCollider2D() {
  // Normally gone at OnDisable already; this covers a collider destroyed on its own.
  if (auto* physics = gameObject().engine().FindService<Physics2D>()) physics->Remove(*this);
}

Rect BoxCollider2D::WorldBounds() const {
  Vector3 position = transform().position();
  Vector3 scale = transform().lossyScale();
  // The size drops the sign of the scale but the offset keeps it: at scale x -2, size 3 and offset
  // 1 give a width of 6 centred 2 to the left.
  float width = size.x * std::abs(scale.x), height = size.y * std::abs(scale.y);
  float cx = position.x + offset.x * scale.x, cy = position.y + offset.y * scale.y;
  return {cx - width / 2, cy - height / 2, width, height};
}

void BoxCollider2D::OnEnable() {
  engine().Service<Physics2D>().Add(*this);
}

void BoxCollider2D::OnDisable() {
  if (auto* physics = engine().FindService<Physics2D>()) physics->Remove(*this);
}

}  // namespace keystride
