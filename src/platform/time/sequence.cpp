/*
 * Places tweens on one timeline and moves them by passing each its own local time. The Sequence
 * handle works out the start and Place turns away unfit tweens; SequenceCore then stores the child
 * and stretches duration to cover it. Being a tween itself, a sequence gets its loops and
 * completion from TweenCore, which calls Apply and OnLoopRestart.
 */
#include "platform/time/sequence.h"

#include <algorithm>

#include "platform/core/log.h"

namespace keystride {
namespace detail {

void SequenceCore::Insert(double at, std::shared_ptr<TweenCore> child) {
  // An infinite FullDuration would leave the sequence without an end.
  if (child->loops < 0) {
    Log::Warning("An endless tween in a sequence plays once");
    child->loops = 1;
  }
  // From here on Tween::Kill ignores handles on the child.
  child->inSequence = true;
  lastStart_ = std::max(0.0, at);
  // With the end at 3, appending a 2 s tween sets lastStart_ to 3 and duration to 5; a Join then
  // also starts at 3.
  Extend(lastStart_ + child->FullDuration());
  children_.push_back({lastStart_, std::move(child)});
}

bool SequenceCore::LinksTo(const GameObject& object) const {
  return TweenCore::LinksTo(object) ||
         std::any_of(children_.begin(), children_.end(),
                     [&](const Child& child) { return child.tween->LinksTo(object); });
}

void SequenceCore::Apply(double position, int /*loop*/) {
  for (size_t i = 0; i < children_.size(); ++i) {
    const Child& child = children_[i];
    if (position + kTimeEpsilon >= child.start) {
      // Finished children are called too; their Goto returns at once.
      child.tween->Goto(std::max(0.0, position - child.start));
    }
  }
}

void SequenceCore::OnLoopRestart() {
  // Latest first, so that a value tweened twice ends on the first tween's start.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) it->tween->Rewind();
}

}  // namespace detail

Sequence& Sequence::Append(const Tween& tween) {
  if (auto seq = seq_.lock()) Place(seq->end(), tween);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (auto seq = seq_.lock()) Place(seq->lastStart(), tween);
  return *this;
}

Sequence& Sequence::Insert(double at, const Tween& tween) {
  Place(at, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  // lastStart_ stays, so a Join after the interval starts beside the item before it.
  if (auto seq = seq_.lock()) seq->Extend(seq->end() + std::max(0.0, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (auto seq = seq_.lock()) InsertCallback(seq->end(), std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(double at, std::function<void()> callback) {
  auto seq = seq_.lock();
  if (!seq) return *this;
  // A bare tween carries the callback as its completion, so it can run again after a Rewind.
  auto call = std::make_shared<detail::TweenCore>();
  call->onComplete = std::move(callback);
  seq->Insert(at, std::move(call));
  return *this;
}

void Sequence::Place(double at, const Tween& tween) {
  auto seq = seq_.lock();
  auto child = tween.core();
  if (!seq || !child) return;
  if (child == seq || child->inSequence || child->started() || child->killed) {
    Log::Warning("A tween that has started or belongs to a sequence cannot be added to one");
    return;
  }
  seq->Insert(at, std::move(child));
}

}  // namespace keystride
