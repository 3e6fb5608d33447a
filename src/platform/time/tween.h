#pragma once

#include <cmath>
#include <functional>
#include <memory>

#include "platform/core/color.h"
#include "platform/core/lerp.h"
#include "platform/core/vector.h"
#include "platform/time/ease.h"

namespace keystride {

class GameObject;

enum class LoopType { Restart, Yoyo };

namespace detail {

// Frame times add up with rounding errors; what is due within this margin is due.
inline constexpr double kTimeEpsilon = 1e-6;

// What the tween manager and sequences drive. A plain core has no value: with a delay and a
// completion callback it is a delayed call.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Moves to `time` on the tween's own timeline (its delay included) and fires the callbacks
  // passed on the way. Returns true once the tween has completed.
  bool Goto(double time);
  // Applies the end and fires the completion callback, whatever the time.
  void CompleteNow();
  // Back to the start of its first loop with the start values it captured (a sequence's loop).
  void Rewind();
  // Delay plus every loop; infinite for endless loops.
  double FullDuration() const;
  bool completed() const { return completed_; }
  bool started() const { return started_; }
  // Whether this tween, or one inside it, is linked to the object.
  virtual bool LinksTo(const GameObject& object) const { return link == &object; }

  double duration = 0;
  double delay = 0;
  int loops = 1;  // -1 repeats for ever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Linear;
  bool unscaled = false;
  bool paused = false;  // holds its place: its time does not run
  const GameObject* link = nullptr;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;

  // Kept by the manager.
  double elapsed = 0;
  uint64_t createdFrame = 0;
  bool killed = false;
  bool inSequence = false;

 protected:
  // Captures the start values when the delay has passed.
  virtual void Begin() {}
  // Shows loop `loop` at `position` seconds into it (0 to duration).
  virtual void Apply(double /*position*/, int /*loop*/) {}
  virtual void OnLoopRestart() {}
  // The eased progress at a position of a loop, playing backwards on odd Yoyo loops.
  float Progress(double position, int loop) const;

 private:
  int LoopCount() const { return loops < 0 ? -1 : (loops == 0 ? 1 : loops); }
  bool Finish();

  bool started_ = false;
  bool completed_ = false;
  int loop_ = 0;
};

// A tween of one value: from the getter's value when it starts (or a fixed start) to `end`.
template <class T>
class ValueTween : public TweenCore {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}
  ValueTween(T from, std::function<void(T)> setter, T end)
      : setter_(std::move(setter)), start_(from), end_(end) {}

 protected:
  void Begin() override {
    if (getter_) start_ = getter_();
  }
  void Apply(double position, int loop) override {
    if (setter_) setter_(Lerp(start_, end_, Progress(position, loop)));
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_{};
  T end_;
};

}  // namespace detail

// A handle on a tween made by the TweenManager. The handle may outlive the tween: once the tween
// has completed or been killed every call on it does nothing.
class Tween {
 public:
  Tween() = default;
  explicit Tween(const std::shared_ptr<detail::TweenCore>& core) : core_(core) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(double seconds);
  // `count` loops in all; -1 loops for ever. Sequences loop by restarting.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // Runs on real time, unaffected by the time scale.
  Tween& SetUnscaled(bool unscaled = true);
  // Killed (without completing) when the object is destroyed.
  Tween& SetLink(const GameObject& object);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);

  // A paused tween holds its place until it is played again.
  void SetPaused(bool paused);
  // Stops the tween where it is, or first jumps to its end and fires its completion callback.
  // A tween inside a sequence is controlled through the sequence.
  void Kill(bool complete = false);
  // Made and not yet completed or killed.
  bool IsActive() const;

  std::shared_ptr<detail::TweenCore> core() const { return core_.lock(); }

 private:
  std::weak_ptr<detail::TweenCore> core_;
};

}  // namespace keystride
