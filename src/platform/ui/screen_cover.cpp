/*
 * Registers the cover with the UI event system each time it is enabled; without a Canvas on its
 * object it ranks as order 0.
 */
#include "platform/ui/screen_cover.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/canvas.h"
#include "platform/ui/ui_event_system.h"

namespace keystride {

int ScreenCover::order() const {
  const auto* canvas = gameObject().GetComponent<Canvas>();
  return canvas ? canvas->sortingOrder : 0;
}

void ScreenCover::OnEnable() {
  engine().Service<UIEventSystem>().AddCover(*this);
}

}  // namespace keystride
