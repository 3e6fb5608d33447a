#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/engine.h"
#include "platform/core/vector.h"
#include "platform/time/sequence.h"
#include "platform/time/tween.h"

namespace keystride {

class GameObject;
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
  // Fades a component with a `color` (a graphic) or an `alpha` (a canvas group).
  template <class T>
  Tween Fade(T& target, float alpha, double duration) {
    T* t = &target;
    if constexpr (requires { t->color.a; }) {
      return To<float>([t] { return t->color.a; }, [t](float a) { t->color.a = a; }, alpha,
                       duration)
          .SetLink(target.gameObject());
    } else {
      return To<float>([t] { return t->alpha; }, [t](float a) { t->alpha = a; }, alpha, duration)
          .SetLink(target.gameObject());
    }
  }
  // Tints a component with a `color`.
  template <class T>
  Tween Tint(T& target, Color color, double duration) {
    T* t = &target;
    return To<Color>([t] { return t->color; }, [t](Color c) { t->color = c; }, color, duration)
        .SetLink(target.gameObject());
  }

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
