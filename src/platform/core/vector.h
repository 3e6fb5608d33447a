/*
 * Plain float vectors with componentwise arithmetic, passed and returned by value; a default one
 * is zero.
 */
#pragma once

#include <cmath>

namespace keystride {

struct Vector2 {
  float x = 0;
  float y = 0;
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Compares exactly, with no tolerance, so values that differ only by rounding are unequal.
  bool operator==(const Vector2&) const = default;
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Multiplies axis by axis, which is how Transform applies a parent's scale.
  Vector3 Scale(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  Vector2 xy() const { return {x, y}; }
  bool operator==(const Vector3&) const = default;
};

}  // namespace keystride
