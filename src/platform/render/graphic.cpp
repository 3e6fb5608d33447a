/*
 * Finds a graphic's UIRect through its game object and maps its world rectangle to pixels.
 */
#include "platform/render/graphic.h"

#include "platform/core/game_object.h"
#include "platform/render/ui_rect.h"

namespace keystride {

UIRect& Graphic::rect() const {
  return UIRect::Of(gameObject());
}

Rect Graphic::PaintBounds(const PaintState& state) const {
  return state.ToPixels(rect().WorldRect());
}

}  // namespace keystride
