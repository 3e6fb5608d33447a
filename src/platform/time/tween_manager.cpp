/*
 * Owns the running tweens and advances them once per frame. Factories register a core through Add
 * and return a weak handle, so the list here keeps a standalone tween alive. Killing only sets a
 * flag; OnFrame skips flagged cores and erases them after its pass, which keeps indices steady
 * while callbacks run.
 */
#include "platform/time/tween_manager.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace keystride {

Tween TweenManager::DelayedCall(double seconds, std::function<void()> callback) {
  // With zero duration, the core finishes on the first update at which its delay has passed.
  Tween tween = Add(std::make_shared<detail::TweenCore>(), 0);
  tween.SetDelay(seconds).OnComplete(std::move(callback));
  return tween;
}

Sequence TweenManager::CreateSequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  Add(core, 0);
  return Sequence(core);
}

Tween TweenManager::MoveLocal(Transform& transform, Vector3 to, double duration) {
  // The lambdas keep this raw pointer, so the link set below must end the tween when the object is
  // destroyed.
  Transform* target = &transform;
  return To<Vector3>([target] { return target->localPosition; },
                     [target](Vector3 v) { target->localPosition = v; }, to, duration)
      .SetLink(transform.gameObject());
}

Tween TweenManager::ScaleTo(Transform& transform, Vector3 to, double duration) {
  Transform* target = &transform;
  return To<Vector3>([target] { return target->localScale; },
                     [target](Vector3 v) { target->localScale = v; }, to, duration)
      .SetLink(transform.gameObject());
}

void TweenManager::Kill(const GameObject& link, bool complete) {
  // Completing can run callbacks that add tweens, so this walks by index and rereads the size.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    if (tweens_[i]->LinksTo(link)) Tween(tweens_[i]).Kill(complete);
  }
}

void TweenManager::KillAll() {
  for (auto& core : tweens_) core->killed = true;
}

size_t TweenManager::Count() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& core) {
    return !core->killed && !core->completed() && !core->inSequence;
  }));
}

void TweenManager::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Tweens) return;
  const FrameTime& time = engine_.time();
  // Callbacks may add tweens; those are visited in this pass too, as tweens made this frame.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // Holds its own reference, since a callback that adds a tween can reallocate the vector.
    std::shared_ptr<detail::TweenCore> core = tweens_[i];
    if (core->killed || core->inSequence || core->completed()) continue;
    if (core->paused) continue;
    // A tween made this frame stays at elapsed 0, so its start is shown before it moves.
    if (core->createdFrame != time.frameCount) {
      core->elapsed += core->unscaled ? time.unscaledDeltaTime : time.deltaTime;
    }
    core->Goto(core->elapsed);
  }
  // Cores placed in a sequence leave the list too, because the sequence holds and drives them.
  std::erase_if(tweens_, [](const auto& core) {
    return core->killed || core->inSequence || core->completed();
  });
}

void TweenManager::OnObjectDestroyed(GameObject& object) {
  for (auto& core : tweens_) {
    // Sets the flag directly, without completing, so no setter or callback runs against the object
    // being destroyed.
    if (core->LinksTo(object)) core->killed = true;
  }
}

Tween TweenManager::Add(std::shared_ptr<detail::TweenCore> core, double duration) {
  core->duration = std::max(0.0, duration);
  core->createdFrame = engine_.time().frameCount;
  tweens_.push_back(core);
  return Tween(core);
}

}  // namespace keystride
