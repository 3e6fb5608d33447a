#pragma once

#include "platform/core/component.h"
#include "platform/core/vector.h"

namespace keystride {

// A press, drag or release of one finger as a widget sees it. `delta` is in the canvas units of
// the widget's canvas.
struct PointerEvent {
  int fingerId = 0;
  Vector2 screenPosition;
  Vector2 delta;
};

// Base of the widgets that take pointer presses. The UI event system sends each press to the
// first handler found from the topmost graphic under the finger up through its parents.
class PointerHandler : public Component {
 public:
  ~PointerHandler() override;

  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  // Released over the same handler without having started a drag.
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}

  // A handler that wants drags gets the press once the finger has moved far enough, even when
  // it went down on a widget inside it; that widget then gets no click.
  virtual bool WantsDrag() const { return false; }
  virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  virtual void OnEndDrag(const PointerEvent& /*event*/) {}
  // The mouse wheel over a handler that wants drags.
  virtual void OnScroll(float /*delta*/) {}
  // Another press took the keyboard focus away (see UIEventSystem::SetFocus).
  virtual void OnFocusLost() {}

  bool interactable = true;

 protected:
  // A widget takes presses: makes sure the UI event system runs.
  void Awake() override;
};

}  // namespace keystride
