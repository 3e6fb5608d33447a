/*
 * Lets code play the part of a device: each method queues the matching Input events, which take
 * effect in the next Input phase. lastPositions_ remembers where each finger is, so Release needs
 * no position.
 */
#include "platform/input/scripted_input.h"

namespace keystride {

void ScriptedInput::Press(int fingerId, Vector2 position) {
  lastPositions_[fingerId] = position;
  FingerDown(fingerId, position);
}

void ScriptedInput::Move(int fingerId, Vector2 position) {
  lastPositions_[fingerId] = position;
  FingerMove(fingerId, position);
}

void ScriptedInput::Release(int fingerId) {
  FingerUp(fingerId, lastPositions_[fingerId]);
  lastPositions_.erase(fingerId);
}

void ScriptedInput::Tap(int fingerId, Vector2 position) {
  Press(fingerId, position);
  // Both events land in the same queue, so the tap shows as Began in one frame and Ended in the
  // next.
  Release(fingerId);
}

void ScriptedInput::StrokeKey(Key key) {
  KeyDown(key);
  KeyUp(key);
}

void ScriptedInput::Scroll(float delta, Vector2 at) {
  PointerMoved(at);
  Scrolled(delta);
}

}  // namespace keystride
