/*
 * Tracks a component's enabled state and turns changes into paired OnEnable and OnDisable calls.
 * Tasks go to the engine's scheduler with the component as owner, which is how StopAllTasks finds
 * them.
 */
#include "platform/component.h"

#include "platform/engine.h"
#include "platform/game_object.h"

namespace keystride {

Transform& Component::transform() const { return gameObject_->transform(); }
Engine& Component::engine() const { return gameObject_->engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (awoken_ && gameObject_->activeInHierarchy()) CallEnableChange(enabled);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_->activeInHierarchy();
}

TaskHandle Component::StartTask(Task task) {
  return engine().scheduler().Start(std::move(task), this);
}

void Component::StopTask(TaskHandle handle) { engine().scheduler().Stop(handle); }

void Component::StopAllTasks() { engine().scheduler().StopOwnedBy(this); }

void Component::CallAwake() {
  if (awoken_) return;
  awoken_ = true;
  Awake();
}

void Component::CallEnableChange(bool nowActive) {
  // live_ changes before the hook runs, so a component that disables itself inside OnEnable still
  // gets its OnDisable.
  if (nowActive && enabled_ && !live_ && !destroyPending_) {
    live_ = true;
    OnEnable();
  } else if (!nowActive && live_) {
    live_ = false;
    OnDisable();
  }
}

}  // namespace keystride
