#pragma once

#include <cmath>

#include "platform/core/color.h"
#include "platform/core/vector.h"

namespace keystride {

// Straight-line blends from `a` (t = 0) to `b` (t = 1); tweens, particles and fades share them.
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline int Lerp(int a, int b, float t) {
  return static_cast<int>(std::lround(static_cast<double>(a) + (b - a) * static_cast<double>(t)));
}
inline Vector2 Lerp(Vector2 a, Vector2 b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
inline Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace keystride
