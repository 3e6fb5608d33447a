/*
 * Turns the glow's picture on or off, doing nothing without an image.
 */
#include "gameplay/note_touch_effect.h"

#include "platform/ui/image.h"

namespace keystride {

void NoteTouchEffect::SetShow(bool show) {
  if (spriteRenderer) spriteRenderer->SetEnabled(show);
}

}  // namespace keystride
