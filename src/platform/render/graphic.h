#pragma once

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/rect.h"

namespace keystride {

class LookHash;
class Painter;
class UIRect;

// How the units of a space (world units seen by a camera, or canvas units) land on the painter's
// pixels, and the opacity inherited from canvas groups.
struct PaintState {
  float scale = 1;  // pixels per unit
  Vector2 origin;   // pixel position of the space's point (0, 0)
  float alpha = 1;

  // A rectangle of the space (bottom-left corner, y upward) in pixels (top-left corner).
  Rect ToPixels(const Rect& r) const {
    return {origin.x + r.x * scale, origin.y - r.yMax() * scale, r.width * scale, r.height * scale};
  }
};

// Anything drawn: it paints its object's UIRect. Under a Canvas, graphics draw in hierarchy
// order (later siblings on top); elsewhere each camera draws them by `sortingOrder`, then in
// hierarchy order.
class Graphic : public Component {
 public:
  UIRect& rect() const;
  virtual void Paint(Painter& painter, const PaintState& state) = 0;
  // What the graphic draws besides its colour and the pixels it covers, so that a frame that
  // would paint the same as the one before can be left out.
  virtual void AddLook(LookHash& /*hash*/) const {}
  // The pixels its painting may touch: its rect, unless it draws beyond it.
  virtual Rect PaintBounds(const PaintState& state) const;

  Color color = Color::White();
  // Takes pointer presses (and blocks them from what lies below) under a canvas.
  bool raycastTarget = true;
  int sortingOrder = 0;

 protected:
  Color PaintColor(const PaintState& state) const { return color.WithAlpha(color.a * state.alpha); }
};

}  // namespace keystride
