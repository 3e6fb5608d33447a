#pragma once

#include "platform/core/component.h"
#include "platform/core/vector.h"

namespace keystride {

class Camera;

// The root of a user interface laid out on a 1080 × 1920 reference canvas, scaled to fit the
// screen and centred on it. Its children are placed in canvas units from the canvas object's
// position. Canvases draw over the world, by `sortingOrder`; one given a camera draws right
// after that camera's world, under later cameras.
class Canvas : public Component {
 public:
  static constexpr Vector2 kReferenceSize{1080, 1920};

  // Pixels per canvas unit on a screen of that size.
  static float ScaleFor(Vector2 screenSize);
  // The canvas in canvas units on a screen of that size: the reference size, grown on one axis
  // when the screen's shape differs from it.
  static Vector2 SizeOn(Vector2 screenSize);
  // The canvas in canvas units on the current screen.
  Vector2 size() const;
  // A screen position (pixels from the bottom-left corner) as a point of the canvas's space.
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 point) const;

  int sortingOrder = 0;
  Camera* camera = nullptr;
};

}  // namespace keystride
