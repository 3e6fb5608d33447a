/*
 * Queues raw finger, key, text and pointer events and turns them once per frame into the state
 * that readers query. Device backends and scripted calls both end in `Queue`, so reported events
 * take effect only when `OnFrame` runs in the Input phase and passes them in order through
 * `Apply`. An event that would change a finger's phase twice in one frame is refused and queued
 * again for the next. Mapped keys become fingers through the same `ApplyFinger`.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <unordered_set>

#include "platform/input/scripted_input.h"

namespace keystride {
std::unique_ptr<Input> Input::CreateDefault(Engine& engine) {
  return std::make_unique<ScriptedInput>(engine);
}

const Touch* Input::FindTouch(int fingerId) const {
  for (const Touch& touch : touches_) {
    if (touch.fingerId == fingerId) return &touch;
  }
  return nullptr;
}

void Input::StopTextInput() {
  // A composition still queued would bring the text back in the next frame, so it is dropped as
  // well.
  std::erase_if(pending_,
                [](const RawEvent& event) { return event.kind == EventKind::Composition; });
  composition_.clear();
  compositionCursor_ = 0;
}

void Input::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  Poll();
  // Finished touches have been shown for one frame; removing them frees their finger number for a
  // Down that was held back.
  std::erase_if(fingers_, [](const Finger& finger) {
    return finger.touch.phase == TouchPhase::Ended || finger.touch.phase == TouchPhase::Canceled;
  });
  // Filled after the removal, so an index here and in `fingers_` means the same finger; fingers
  // begun below are appended past its end.
  std::vector<Vector2> startPositions;
  for (Finger& finger : fingers_) {
    finger.changedThisFrame = false;
    startPositions.push_back(finger.touch.position);
  }
  pressed_.clear();
  released_.clear();
  keyPresses_.clear();
  text_.clear();
  scroll_ = 0;

  std::vector<RawEvent> events = std::move(pending_);
  pending_.clear();
  // Given Down, Up, Down, Up of one finger in a single frame, the first Down applies and the other
  // three wait. The next frame ends that touch, and the frame after it begins the second one.
  std::unordered_set<int> waiting;  // fingers whose later events keep their order
  for (RawEvent& event : events) {
    if (IsFingerEvent(event.kind) && waiting.contains(event.fingerId)) {
      pending_.push_back(std::move(event));
    } else if (!Apply(event)) {
      waiting.insert(event.fingerId);
      pending_.push_back(std::move(event));
    }
  }
  touches_.clear();
  for (size_t i = 0; i < fingers_.size(); ++i) {
    Touch& touch = fingers_[i].touch;
    Vector2 start = i < startPositions.size() ? startPositions[i] : touch.position;
    // A finger going from (10, 10) to (14, 10) is Moved with delta (4, 0). One that began this
    // frame has a zero delta even if it also moved since.
    if (!fingers_[i].changedThisFrame) {
      touch.phase = touch.position == start ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    touch.deltaPosition = touch.phase == TouchPhase::Began ? Vector2{} : touch.position - start;
    touches_.push_back(touch);
  }
}

bool Input::Apply(const RawEvent& event) {
  switch (event.kind) {
    case EventKind::Down:
    case EventKind::Move:
    case EventKind::Up:
    case EventKind::Cancel:
      return ApplyFinger(event);
    case EventKind::KeyDown:
    case EventKind::KeyUp:
      ApplyKey(event);
      return true;
    case EventKind::Text:
      text_ += event.text;
      return true;
    case EventKind::Composition:
      composition_ = event.text;
      compositionCursor_ = event.cursor;
      return true;
    case EventKind::Scroll:
      scroll_ += event.amount;
      return true;
    case EventKind::Pointer:
      pointer_ = event.position;
      return true;
  }
  return true;
}

bool Input::ApplyFinger(const RawEvent& event) {
  Finger* finger = FindFinger(event.fingerId);
  const bool ended = finger && (finger->touch.phase == TouchPhase::Ended ||
                                finger->touch.phase == TouchPhase::Canceled);
  switch (event.kind) {
    case EventKind::Down:
      if (ended) return false;  // the same finger again: next frame
      // A repeated Down only moves the finger, so no second Began is shown.
      if (finger) {
        finger->touch.position = event.position;
        return true;
      }
      fingers_.push_back({Touch{event.fingerId, TouchPhase::Began, event.position, {}}, true});
      return true;
    case EventKind::Move:
      if (finger && !ended) finger->touch.position = event.position;
      return true;
    case EventKind::Up:
    case EventKind::Cancel:
      if (!finger || ended) return true;
      if (finger->changedThisFrame) return false;  // began this frame: ends in the next
      finger->touch.phase = event.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      if (event.kind == EventKind::Up) finger->touch.position = event.position;
      finger->changedThisFrame = true;
      return true;
    default:
      return true;
  }
}

void Input::ApplyKey(const RawEvent& event) {
  auto mapped = std::find_if(mappedKeys_.begin(), mappedKeys_.end(),
                             [&](const MappedKey& entry) { return entry.key == event.key; });
  if (event.kind == EventKind::KeyDown) {
    keyPresses_.push_back(event.key);
    if (held_.contains(event.key)) return;  // auto-repeat
    held_.insert(event.key);
    pressed_.insert(event.key);
    if (!keyMapping_ || mapped != mappedKeys_.end()) return;
    if (std::optional<Vector2> point = keyMapping_(event.key)) {
      RawEvent down;
      down.fingerId = FreeFingerId();
      down.position = *point;
      // The finger is remembered rather than looked up by point at release, so the right touch
      // ends even if the mapping has changed since.
      mappedKeys_.push_back({event.key, down.fingerId});
      ApplyFinger(down);
    }
    return;
  }
  held_.erase(event.key);
  released_.insert(event.key);
  if (mapped == mappedKeys_.end()) return;
  RawEvent up;
  up.kind = EventKind::Up;
  up.fingerId = mapped->fingerId;
  // An Up overwrites the finger's position, so it carries the current one; otherwise the touch
  // would jump to the default point as it ends.
  if (Finger* finger = FindFinger(up.fingerId)) up.position = finger->touch.position;
  mappedKeys_.erase(mapped);
  // A key pressed and released within one frame has a touch that only just began, so its Up waits
  // and Ended shows one frame later.
  if (!ApplyFinger(up)) pending_.push_back(up);
}

Input::Finger* Input::FindFinger(int fingerId) {
  for (Finger& finger : fingers_) {
    if (finger.touch.fingerId == fingerId) return &finger;
  }
  return nullptr;
}

int Input::FreeFingerId() const {
  std::unordered_set<int> used;
  for (const Finger& finger : fingers_) used.insert(finger.touch.fingerId);
  for (const MappedKey& entry : mappedKeys_) used.insert(entry.fingerId);
  // The number of a Down held back for the next frame counts as used, or a mapped key could take
  // over that touch.
  for (const RawEvent& event : pending_) {
    if (event.kind == EventKind::Down) used.insert(event.fingerId);
  }
  int id = 1;
  while (used.contains(id)) ++id;
  return id;
}

// The returned reference points into `pending_` and holds only until the next event is queued, so
// callers fill in the remaining fields at once.
Input::RawEvent& Input::Queue(EventKind kind, int fingerId, Vector2 position) {
  RawEvent& event = pending_.emplace_back();
  event.kind = kind;
  event.fingerId = fingerId;
  event.position = position;
  return event;
}

void Input::Press(int fingerId, Vector2 position) {
  scriptedPositions_[fingerId] = position;
  FingerDown(fingerId, position);
}

void Input::Move(int fingerId, Vector2 position) {
  scriptedPositions_[fingerId] = position;
  FingerMove(fingerId, position);
}

void Input::Release(int fingerId) {
  // The Up sets the touch's final position, so the last scripted one is repeated here before it is
  // forgotten.
  FingerUp(fingerId, scriptedPositions_[fingerId]);
  scriptedPositions_.erase(fingerId);
}

void Input::Tap(int fingerId, Vector2 position) {
  Press(fingerId, position);
  Release(fingerId);
}

void Input::StrokeKey(Key key) {
  KeyDown(key);
  KeyUp(key);
}

void Input::Scroll(float delta, Vector2 at) {
  PointerMoved(at);
  Scrolled(delta);
}

void Input::FingerDown(int fingerId, Vector2 position) {
  Queue(EventKind::Down, fingerId, position);
}
void Input::FingerMove(int fingerId, Vector2 position) {
  Queue(EventKind::Move, fingerId, position);
}
void Input::FingerUp(int fingerId, Vector2 position) {
  Queue(EventKind::Up, fingerId, position);
}
void Input::FingerCancel(int fingerId) {
  Queue(EventKind::Cancel, fingerId);
}
void Input::KeyDown(Key key) {
  Queue(EventKind::KeyDown).key = key;
}
void Input::KeyUp(Key key) {
  Queue(EventKind::KeyUp).key = key;
}
void Input::TextEntered(std::string_view text) {
  Queue(EventKind::Text).text = text;
}
void Input::CompositionChanged(std::string_view text, int cursor) {
  RawEvent& event = Queue(EventKind::Composition);
  event.text = text;
  event.cursor = cursor;
}
void Input::Scrolled(float delta) {
  Queue(EventKind::Scroll).amount = delta;
}
void Input::PointerMoved(Vector2 position) {
  Queue(EventKind::Pointer, 0, position);
}

}  // namespace keystride
