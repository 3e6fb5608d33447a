/*
 * Converts between screen pixels and world units from the camera's position and size alone. Both
 * conversions pair the screen's centre with the eye's x and y and share one scale, so each undoes
 * the other.
 */
#include "platform/render/camera.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"

namespace keystride {

float Camera::PixelsPerUnit() const {
  // Without this, a size of zero would divide by zero below.
  if (orthographicSize <= 0) return 1;
  return engine().Service<Renderer>().screenSize().y / (2 * orthographicSize);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Vector2 half = engine().Service<Renderer>().screenSize() * 0.5f;
  float scale = PixelsPerUnit();
  Vector3 eye = transform().position();
  return {eye.x + (screen.x - half.x) / scale, eye.y + (screen.y - half.y) / scale,
          eye.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector2 half = engine().Service<Renderer>().screenSize() * 0.5f;
  float scale = PixelsPerUnit();
  Vector3 eye = transform().position();
  return {half.x + (world.x - eye.x) * scale, half.y + (world.y - eye.y) * scale, world.z - eye.z};
}

}  // namespace keystride
