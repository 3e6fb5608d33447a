#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/color.h"
#include "platform/engine.h"
#include "platform/sequence.h"
#include "platform/tween.h"
#include "platform/vector.h"

namespace keystride {

class CanvasGroup;
class GameObject;
class Graphic;
class Transform;

// The tweening library: delayed calls, tweens of floats, vectors, colours and integers, and
// sequences, advanced in the Tweens phase of each frame on game time (or real time).
// A tween made during a frame shows its start in that frame's Tweens phase and moves from the
// next frame on, so it completes once `duration` has passed since it was made.
class TweenManager : public EngineService {
 public:
  explicit TweenManager(Engine& engine) : engine_(engine) {}

  // From the getter's value when the tween starts (after its delay) to `end`.
  template <class T>
  Tween To(std::function<T()> getter, std::function<void(T)> setter, T end, double duration) {
    return Add(std::make_shared<detail::ValueTween<T>>(std::move(getter), std::move(setter), end),
               duration);
  }
  template <class T>
  Tween FromTo(T from, T to, double duration, std::function<void(T)> setter) {
    return Add(std::make_shared<detail::ValueTween<T>>(from, std::move(setter), to), duration);
  }
  Tween DelayedCall(double seconds, std::function<void()> callback);
  Sequence CreateSequence();

  // Tweens of scene objects, linked to the object so that they end with it.
  Tween MoveLocal(Transform& transform, Vector3 to, double duration);
  Tween ScaleTo(Transform& transform, Vector3 to, double duration);
  Tween Fade(Graphic& graphic, float alpha, double duration);
  Tween Tint(Graphic& graphic, Color color, double duration);
  Tween Fade(CanvasGroup& group, float alpha, double duration);

  // Kills every tween linked to the object (the "stop any fade" of a view).
  void Kill(const GameObject& link, bool complete = false);
  void KillAll();
  // Tweens that are running or waiting for their delay, sequences counted once.
  size_t Count() const;

  void OnFrame(FramePhase phase) override;
  void OnObjectDestroyed(GameObject& object) override;

 private:
  Tween Add(std::shared_ptr<detail::TweenCore> core, double duration);

  Engine& engine_;
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace keystride
