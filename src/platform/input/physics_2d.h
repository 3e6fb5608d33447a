#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/vector.h"

namespace keystride {

class BoxCollider2D;

// Point queries against the box colliders of the loaded scenes.
class Physics2D : public EngineService {
 public:
  explicit Physics2D(Engine& /*engine*/) {}
  bool RunsPerFrame() const override { return false; }

  static constexpr uint32_t LayerMask(std::initializer_list<int> layers) {
    uint32_t mask = 0;
    for (int layer : layers) mask |= 1u << layer;
    return mask;
  }

  // The collider on a layer of the mask whose box holds the point (edges included): of several,
  // the nearest to the viewer (lowest z), then the one enabled first. Nothing when none does.
  BoxCollider2D* OverlapPoint(Vector2 point, uint32_t layerMask = ~0u) const;

 private:
  friend class BoxCollider2D;
  void Add(BoxCollider2D& collider) { colliders_.push_back(&collider); }
  void Remove(BoxCollider2D& collider) { std::erase(colliders_, &collider); }

  std::vector<BoxCollider2D*> colliders_;
};

}  // namespace keystride
