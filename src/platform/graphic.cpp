/*
 * Looks up the rectangle through the graphic's object on each call.
 */
#include "platform/graphic.h"

#include "platform/game_object.h"
#include "platform/ui_rect.h"

namespace keystride {

UIRect& Graphic::rect() const {
  return UIRect::Of(gameObject());
}

}  // namespace keystride
