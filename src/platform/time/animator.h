#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/time/tween.h"

namespace keystride {

// Named animations built on tweens. A state is a clip: a function that starts the tweens of one
// animation and returns them (a tween or a sequence). A trigger plays the state of its name; a
// boolean parameter plays one state when it turns true and another when it turns false. One
// state plays at a time: starting one kills the one playing, which then does not finish.
class Animator : public Component {
 public:
  using Clip = std::function<Tween()>;

  void AddState(std::string name, Clip clip);
  void AddBool(std::string parameter, std::string whenTrue, std::string whenFalse);

  void SetTrigger(const std::string& name) { Play(name); }
  // Plays the parameter's state when the value changes (parameters start false).
  void SetBool(const std::string& parameter, bool value);
  bool GetBool(const std::string& parameter) const;
  void Play(const std::string& state);
  void Stop();
  bool isPlaying() const { return playing_.IsActive(); }
  const std::string& currentState() const { return current_; }

  Event<const std::string&> onStateStarted;
  Event<const std::string&> onStateFinished;

 protected:
  void OnDestroy() override { Stop(); }

 private:
  struct BoolParameter {
    std::string whenTrue;
    std::string whenFalse;
    bool value = false;
  };
  std::map<std::string, Clip> states_;
  std::map<std::string, BoolParameter> bools_;
  Tween playing_;
  std::string current_;
};

}  // namespace keystride
