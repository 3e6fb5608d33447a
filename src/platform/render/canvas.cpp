/*
 * Converts between screen pixels and canvas units with one scale for both axes, the smaller ratio
 * to the reference size, so the whole reference area fits. The screen's centre and the canvas
 * object's position are the same point in both directions.
 */
#include "platform/render/canvas.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"

namespace keystride {

float Canvas::ScaleFor(Vector2 screenSize) {
  return std::min(screenSize.x / kReferenceSize.x, screenSize.y / kReferenceSize.y);
}

Vector2 Canvas::SizeOn(Vector2 screenSize) {
  const float scale = ScaleFor(screenSize);
  // A 1080 by 2400 screen has scale 1 and gives 1080 by 2400 units. An empty screen gets the
  // reference size, which avoids dividing by zero.
  return scale > 0 ? Vector2{screenSize.x / scale, screenSize.y / scale} : kReferenceSize;
}

Vector2 Canvas::size() const {
  return SizeOn(engine().Service<Renderer>().screenSize());
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  Vector2 size = engine().Service<Renderer>().screenSize();
  float scale = ScaleFor(size);
  Vector2 origin = transform().position().xy();
  if (scale <= 0) return origin;
  return origin + (screen - size * 0.5f) * (1 / scale);
}

Vector2 Canvas::CanvasToScreen(Vector2 point) const {
  Vector2 size = engine().Service<Renderer>().screenSize();
  return (point - transform().position().xy()) * ScaleFor(size) + size * 0.5f;
}

}  // namespace keystride
