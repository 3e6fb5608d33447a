#pragma once

#include "platform/input/input.h"

namespace keystride {

// Input from code alone, with no device: for tests, bots and scripts. It records what text entry
// was asked of it, which a device would show as its on-screen keyboard and candidate window.
class ScriptedInput : public Input {
 public:
  explicit ScriptedInput(Engine& engine) : Input(engine) {}

  bool textInputActive() const { return textInputActive_; }
  void StartTextInput() override { textInputActive_ = true; }
  void StopTextInput() override {
    Input::StopTextInput();
    textInputActive_ = false;
  }
  const Rect& textInputRect() const { return textInputRect_; }
  void SetTextInputRect(const Rect& screen) override { textInputRect_ = screen; }

 private:
  bool textInputActive_ = false;
  Rect textInputRect_;
};

}  // namespace keystride
