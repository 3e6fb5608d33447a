/*
 * Finds the collider under a point in one pass over the list, testing the layer before computing
 * the box.
 */
#include "platform/input/physics_2d.h"

#include "platform/core/game_object.h"
#include "platform/input/box_collider_2d.h"

namespace keystride {

BoxCollider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) const {
  BoxCollider2D* best = nullptr;
  float bestZ = 0;
  for (BoxCollider2D* collider : colliders_) {
    const int layer = collider->gameObject().layer;
    // Shifting by a number outside 0 to 31 is undefined, so such layers are skipped before the
    // mask is tested.
    if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) continue;
    if (!collider->WorldBounds().Contains(point)) continue;
    const float z = collider->transform().position().z;
    if (!best || z < bestZ) {
      best = collider;
      bestZ = z;
    }
  }
  return best;
}

}  // namespace keystride
