#pragma once

#include <algorithm>

#include "platform/core/vector.h"

namespace keystride {

// An axis-aligned rectangle: a corner and a size. In world and canvas units the corner is the
// bottom-left one (y upward); in pixel rectangles of the painter it is the top-left one.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  Rect Intersect(const Rect& o) const {
    float left = std::max(x, o.x), bottom = std::max(y, o.y);
    float right = std::min(xMax(), o.xMax()), top = std::min(yMax(), o.yMax());
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace keystride
