#pragma once

#include <string_view>
#include <unordered_map>

#include "platform/input/input.h"

namespace keystride {

// Input from code, for tests, bots and scripts. What is reported between two frames appears in
// the next frame, exactly as device events would. A device's input may build on it, so that code
// can press beside the player.
class ScriptedInput : public Input {
 public:
  explicit ScriptedInput(Engine& engine) : Input(engine) {}

  void Press(int fingerId, Vector2 position);
  void Move(int fingerId, Vector2 position);
  // Lifts the finger where it last was.
  void Release(int fingerId);
  void Cancel(int fingerId) { FingerCancel(fingerId); }
  // Down and up before the next frame: Began in it, Ended in the one after.
  void Tap(int fingerId, Vector2 position);

  void PressKey(Key key) { KeyDown(key); }
  void ReleaseKey(Key key) { KeyUp(key); }
  // Down and up before the next frame.
  void StrokeKey(Key key);
  void Type(std::string_view text) { TextEntered(text); }
  // An input method's composition as it changes; committing it is `Type` with the result
  // followed by an empty composition, as a device reports it.
  void Compose(std::string_view text, int cursor) { CompositionChanged(text, cursor); }
  void Scroll(float delta, Vector2 at);

  bool textInputActive() const { return textInputActive_; }
  void StartTextInput() override { textInputActive_ = true; }
  void StopTextInput() override {
    Input::StopTextInput();
    textInputActive_ = false;
  }
  const Rect& textInputRect() const { return textInputRect_; }
  void SetTextInputRect(const Rect& screen) override { textInputRect_ = screen; }

 private:
  std::unordered_map<int, Vector2> lastPositions_;
  bool textInputActive_ = false;
  Rect textInputRect_;
};

}  // namespace keystride
