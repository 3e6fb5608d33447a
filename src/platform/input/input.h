#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/rect.h"
#include "platform/input/key.h"
#include "platform/input/touch.h"

namespace keystride {

// This frame's touches, keys and typed text, built in the Input phase from the events a backend
// reported since the last frame. Each finger changes phase at most once between Began and Ended
// per frame: a tap that went down and up between two frames is Began in one frame and Ended in
// the next, so nothing is lost. The mouse is finger 0.
class Input : public EngineService {
 public:
  // Maps a key to the screen point it presses, or nothing. A mapped key holds a touch there from
  // its press to its release, so keys go through the same routing as fingers.
  using KeyMapping = std::function<std::optional<Vector2>(Key)>;

  explicit Input(Engine& engine) : engine_(engine) {}
  // Tests and headless runs get scripted input; the window installs its SDL input.
  static std::unique_ptr<Input> CreateDefault(Engine& engine);

  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch* FindTouch(int fingerId) const;

  bool GetKey(Key key) const { return held_.contains(key); }
  bool GetKeyDown(Key key) const { return pressed_.contains(key); }
  bool GetKeyUp(Key key) const { return released_.contains(key); }
  bool backKeyDown() const { return GetKeyDown(Key::Escape); }
  // Every key press this frame in order, the keyboard's repeats of a held key included: what an
  // editor acts on.
  const std::vector<Key>& keyPresses() const { return keyPresses_; }
  // UTF-8 text typed this frame.
  const std::string& text() const { return text_; }
  // The text an input method is composing and has not committed yet, with its cursor in
  // characters; empty when there is none. It stays until the method changes or commits it.
  const std::string& composition() const { return composition_; }
  int compositionCursor() const { return compositionCursor_; }
  // Mouse wheel this frame, positive away from the user, and where the pointer last was.
  float scrollDelta() const { return scroll_; }
  Vector2 pointerPosition() const { return pointer_; }

  void SetKeyMapping(KeyMapping mapping) { keyMapping_ = std::move(mapping); }

  // Input from code (tests, bots, scripts), joining the device's: what is reported between two
  // frames appears in the next frame, exactly as device events would.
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
  // Text entry for input fields; opens the on-screen keyboard where there is one. Stopping
  // drops the composition in progress.
  virtual void StartTextInput() {}
  virtual void StopTextInput();
  // Where the text being entered is, in screen pixels, so that an input method's candidate
  // window can sit beside it.
  virtual void SetTextInputRect(const Rect& /*screen*/) {}

  void OnFrame(FramePhase phase) override;

 protected:
  void FingerDown(int fingerId, Vector2 position);
  void FingerMove(int fingerId, Vector2 position);
  void FingerUp(int fingerId, Vector2 position);
  void FingerCancel(int fingerId);
  void KeyDown(Key key);
  void KeyUp(Key key);
  void TextEntered(std::string_view text);
  void CompositionChanged(std::string_view text, int cursor);
  void Scrolled(float delta);
  void PointerMoved(Vector2 position);
  // The lowest finger number from 1 that no finger uses; 0 is the mouse's.
  int FreeFingerId() const;
  // Backends read their device here, at the start of the Input phase.
  virtual void Poll() {}
  Engine& engine() const { return engine_; }

 private:
  enum class EventKind {
    Down,
    Move,
    Up,
    Cancel,
    KeyDown,
    KeyUp,
    Text,
    Composition,
    Scroll,
    Pointer
  };
  struct RawEvent {
    EventKind kind = EventKind::Down;
    int fingerId = 0;
    Vector2 position;
    Key key = Key::None;
    std::string text;
    float amount = 0;
    int cursor = 0;
  };
  struct Finger {
    Touch touch;
    bool changedThisFrame = false;
  };
  struct MappedKey {
    Key key;
    int fingerId;
  };

  static bool IsFingerEvent(EventKind kind) {
    return kind == EventKind::Down || kind == EventKind::Move || kind == EventKind::Up ||
           kind == EventKind::Cancel;
  }
  // Applies one event; false when it must wait for the next frame.
  bool Apply(const RawEvent& event);
  bool ApplyFinger(const RawEvent& event);
  void ApplyKey(const RawEvent& event);
  Finger* FindFinger(int fingerId);
  RawEvent& Queue(EventKind kind, int fingerId = 0, Vector2 position = {});

  Engine& engine_;
  std::vector<RawEvent> pending_;
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  std::vector<MappedKey> mappedKeys_;
  std::unordered_set<Key> held_, pressed_, released_;
  std::vector<Key> keyPresses_;
  std::string text_;
  std::string composition_;
  int compositionCursor_ = 0;
  float scroll_ = 0;
  Vector2 pointer_;
  KeyMapping keyMapping_;
  std::unordered_map<int, Vector2> scriptedPositions_;  // where code last put each finger
};

}  // namespace keystride
