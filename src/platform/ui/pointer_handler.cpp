#include "platform/ui/pointer_handler.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_event_system.h"

namespace keystride {

void PointerHandler::Awake() {
  engine().Service<UIEventSystem>();
}

PointerHandler::~PointerHandler() {
  // The event system may hold this handler for a finger or as the focus.
  if (auto* events = gameObject().engine().FindService<UIEventSystem>()) events->Forget(*this);
}

}  // namespace keystride
