#pragma once

#include <cstdint>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/vector.h"

namespace keystride {

enum class CameraClear { SolidColor, Nothing };

// An orthographic camera looking down the z axis at its object's position. Cameras draw in
// order of `depth`; each draws the world graphics whose layer is in its culling mask.
class Camera : public Component {
 public:
  // Screen positions are pixels from the view's bottom-left corner; z passes through as the
  // distance from the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  float PixelsPerUnit() const;

  float orthographicSize = 960;  // half the view's height in world units
  int depth = 0;
  uint32_t cullingMask = ~0u;
  CameraClear clearFlags = CameraClear::SolidColor;
  Color backgroundColor = Color::Black();
};

}  // namespace keystride
