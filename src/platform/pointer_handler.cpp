#include "platform/pointer_handler.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui_event_system.h"

namespace keystride {

PointerHandler::~PointerHandler() {
  // The event system may hold this handler for a finger or as the focus.
  if (auto* events = gameObject().engine().FindService<UIEventSystem>()) events->Forget(*this);
}

}  // namespace keystride
