/*
 * Keeps a component's lifecycle hooks in step with its enabled flag and its object's active state.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace keystride {

Transform& Component::transform() const {
  return gameObject_->transform();
}
Engine& Component::engine() const {
  return gameObject_->engine();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Before Awake only the flag changes; no hook runs.
  if (awoken_ && gameObject_->activeInHierarchy()) CallEnableChange(enabled);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_->activeInHierarchy();
}

void Component::CallAwake() {
  if (awoken_) return;
  // Set before the hook, so a nested call cannot run Awake twice.
  awoken_ = true;
  Awake();
}

void Component::CallEnableChange(bool nowActive) {
  // live_ keeps repeated notifications from calling OnEnable twice in a row.
  if (nowActive && enabled_ && !live_ && !destroyPending_) {
    live_ = true;
    OnEnable();
  } else if (!nowActive && live_) {
    live_ = false;
    OnDisable();
  }
}

}  // namespace keystride
