/*
 * Moves a tween along its own timeline and gives callers a handle to configure or end it. Goto
 * turns a time into a loop and a position, Apply shows that point, and Finish marks completion and
 * runs the callback. Handles hold weak references, so each call locks the core first and does
 * nothing when it is gone.
 */
#include "platform/time/tween.h"

#include <algorithm>
#include <limits>

namespace keystride {
namespace detail {
bool TweenCore::Goto(double time) {
  if (completed_) return true;
  if (time < delay - kTimeEpsilon) return false;
  if (!started_) {
    started_ = true;
    Begin();
  }
  const int count = LoopCount();
  // Handled apart because the loop arithmetic divides by duration; even an endless tween finishes
  // here.
  if (duration <= 0) {
    Apply(0, count < 0 ? 0 : count - 1);
    if (onUpdate) onUpdate();
    return killed || Finish();
  }
  const double active = std::max(0.0, time - delay);
  // With delay 1, duration 2 and 3 loops, time 5.5 gives loop 2 at position 0.5; time 7 gives loop
  // 3, which is clamped to the end of loop 2.
  int loop = static_cast<int>((active + kTimeEpsilon) / duration);
  // The epsilon can round up into the next loop slightly early, which would make the position
  // negative.
  double position = std::max(0.0, active - loop * duration);
  const bool done = count >= 0 && loop >= count;
  if (done) {
    loop = count - 1;
    position = duration;
  }
  // A long frame may span several loops; each one passed still shows its end and gets its restart
  // hook.
  while (loop_ < loop) {
    Apply(duration, loop_);
    ++loop_;
    OnLoopRestart();
  }
  Apply(position, loop);
  if (onUpdate) onUpdate();
  // The update callback may have killed the tween, in which case completion must not fire.
  if (killed) return true;
  return done && Finish();
}

void TweenCore::CompleteNow() {
  if (completed_) return;
  if (!started_) {
    started_ = true;
    Begin();
  }
  const int count = LoopCount();
  Apply(duration, count < 0 ? loop_ : count - 1);
  Finish();
}

// Leaves started_ set, so Begin does not capture new start values on the replay.
void TweenCore::Rewind() {
  if (!started_) return;
  completed_ = false;
  loop_ = 0;
  Apply(0, 0);
}

double TweenCore::FullDuration() const {
  const int count = LoopCount();
  if (count < 0) return std::numeric_limits<double>::infinity();
  return delay + duration * count;
}

float TweenCore::Progress(double position, int loop) const {
  float t = duration > 0 ? static_cast<float>(position / duration) : 1.0f;
  // Flipping time before easing makes odd loops retrace the same curve: a quarter of the way in
  // evaluates at 0.75.
  if (loopType == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
  return Evaluate(ease, t);
}

bool TweenCore::Finish() {
  // Set before the callback, so a Kill(true) made inside it cannot complete the tween again.
  completed_ = true;
  if (onComplete) {
    auto callback = onComplete;  // the callback may replace or drop the tween's own
    callback();
  }
  return true;
}

}  // namespace detail

Tween& Tween::SetEase(Ease ease) {
  if (auto core = core_.lock()) core->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(double seconds) {
  if (auto core = core_.lock()) core->delay = std::max(0.0, seconds);
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (auto core = core_.lock()) {
    core->loops = count;
    core->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  if (auto core = core_.lock()) core->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetLink(const GameObject& object) {
  if (auto core = core_.lock()) core->link = &object;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto core = core_.lock()) core->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (auto core = core_.lock()) core->onUpdate = std::move(callback);
  return *this;
}

void Tween::SetPaused(bool paused) {
  if (auto core = core_.lock()) core->paused = paused;
}

void Tween::Kill(bool complete) {
  auto core = core_.lock();
  if (!core || core->inSequence || core->killed) return;
  if (complete) core->CompleteNow();
  core->killed = true;
}

bool Tween::IsActive() const {
  auto core = core_.lock();
  return core && !core->killed && !core->completed();
}

}  // namespace keystride
