/*
 * Builds tweens over transform, graphic and canvas group fields, and steps the standalone ones in
 * the Tweens phase. The chained SetDelay, OnComplete and SetLink calls act on a core already in
 * tweens_, which works because nothing advances it until OnFrame reaches it. The returned handles
 * hold only weak references; tweens_ is what keeps a standalone tween alive.
 */
#include "platform/tween_manager.h"

#include <algorithm>

#include "platform/canvas_group.h"
#include "platform/game_object.h"
#include "platform/graphic.h"
#include "platform/transform.h"

namespace keystride {

Tween TweenManager::DelayedCall(double seconds, std::function<void()> callback) {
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
  // The lambdas keep a raw pointer to the transform. The link lets OnObjectDestroyed kill the
  // tween so that OnFrame stops calling them.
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

Tween TweenManager::Fade(Graphic& graphic, float alpha, double duration) {
  Graphic* target = &graphic;
  return To<float>([target] { return target->color.a; }, [target](float a) { target->color.a = a; },
                   alpha, duration)
      .SetLink(graphic.gameObject());
}

// Writes the whole colour, alpha included, so with a Fade running on the same graphic the tween
// later in tweens_ decides the alpha shown.
Tween TweenManager::Tint(Graphic& graphic, Color color, double duration) {
  Graphic* target = &graphic;
  return To<Color>([target] { return target->color; }, [target](Color c) { target->color = c; },
                   color, duration)
      .SetLink(graphic.gameObject());
}

Tween TweenManager::Fade(CanvasGroup& group, float alpha, double duration) {
  CanvasGroup* target = &group;
  return To<float>([target] { return target->alpha; }, [target](float a) { target->alpha = a; },
                   alpha, duration)
      .SetLink(group.gameObject());
}

void TweenManager::Kill(const GameObject& link, bool complete) {
  // Completing a tween may run a callback that adds more, so the loop re-reads the size; one added
  // with a link to the same object is killed too.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    if (tweens_[i]->LinksTo(link)) Tween(tweens_[i]).Kill(complete);
  }
}

void TweenManager::KillAll() {
  // Completion callbacks do not fire.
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
    std::shared_ptr<detail::TweenCore> core = tweens_[i];
    if (core->killed || core->inSequence || core->completed()) continue;
    // With 0.1 s frames, a 0.5 s call made in frame 10 stays at 0 there and reaches 0.5 in frame
    // 15.
    if (core->createdFrame != time.frameCount) {
      core->elapsed += core->unscaled ? time.unscaledDeltaTime : time.deltaTime;
    }
    core->Goto(core->elapsed);
  }
  std::erase_if(tweens_, [](const auto& core) {
    return core->killed || core->inSequence || core->completed();
  });
}

void TweenManager::OnObjectDestroyed(GameObject& object) {
  for (auto& core : tweens_) {
    if (core->LinksTo(object)) core->killed = true;
  }
}

Tween TweenManager::Add(std::shared_ptr<detail::TweenCore> core, double duration) {
  // A negative duration becomes 0.
  core->duration = std::max(0.0, duration);
  core->createdFrame = engine_.time().frameCount;
  tweens_.push_back(core);
  return Tween(core);
}

}  // namespace keystride
