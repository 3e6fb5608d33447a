/*
 * Plays one named clip at a time by wrapping the tween it returns in a sequence. SetBool and
 * SetTrigger lead to Play, which kills the old sequence, raises the start event, runs the clip and
 * keeps the new sequence in playing_.
 */
#include "platform/time/animator.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/time/tween_manager.h"

namespace keystride {

void Animator::AddState(std::string name, Clip clip) {
  states_[std::move(name)] = std::move(clip);
}

void Animator::AddBool(std::string parameter, std::string whenTrue, std::string whenFalse) {
  bools_[std::move(parameter)] = {std::move(whenTrue), std::move(whenFalse), false};
}

void Animator::SetBool(const std::string& parameter, bool value) {
  auto it = bools_.find(parameter);
  if (it == bools_.end()) {
    Log::Warning("The animator of " + gameObject().name() + " has no parameter " + parameter);
    return;
  }
  if (it->second.value == value) return;
  it->second.value = value;
  Play(value ? it->second.whenTrue : it->second.whenFalse);
}

bool Animator::GetBool(const std::string& parameter) const {
  auto it = bools_.find(parameter);
  return it != bools_.end() && it->second.value;
}

void Animator::Play(const std::string& state) {
  auto it = states_.find(state);
  if (it == states_.end()) {
    Log::Warning("The animator of " + gameObject().name() + " has no state " + state);
    return;
  }
  Stop();
  current_ = state;
  onStateStarted.Raise(state);
  Tween clip = it->second ? it->second() : Tween();
  auto finished = [this, state] { onStateFinished.Raise(state); };
  // An empty clip, or one with nothing left to run, raises both events within this call.
  if (!clip.IsActive()) return finished();
  Sequence play = engine().Service<TweenManager>().CreateSequence();
  // The wrapper leaves the clip's own OnComplete to its maker. Append needs a clip that has not
  // started, and plays an endless one once.
  play.Append(clip).SetLink(gameObject());
  play.OnComplete(finished);
  playing_ = play;
}

void Animator::Stop() {
  playing_.Kill();
}

}  // namespace keystride
