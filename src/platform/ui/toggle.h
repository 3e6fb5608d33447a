#pragma once

#include "platform/core/event.h"
#include "platform/ui/pointer_handler.h"

namespace keystride {

class GameObject;
class ToggleGroup;

// An on/off switch. A press flips it (inside a group that does not allow switching off, a
// press only turns it on). Its checkmark, an object inside the toggle, is shown while it is on.
class Toggle : public PointerHandler {
 public:
  ~Toggle() override;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes and `notify` holds.
  void SetIsOn(bool on, bool notify = true);
  void SetGroup(ToggleGroup* group);
  ToggleGroup* group() const { return group_; }
  void SetCheckmark(GameObject* checkmark);

  void OnPointerClick(const PointerEvent& event) override;

  Event<bool> onValueChanged;

 private:
  friend class ToggleGroup;
  void ShowCheckmark();

  bool isOn_ = false;
  ToggleGroup* group_ = nullptr;
  GameObject* checkmark_ = nullptr;
};

}  // namespace keystride
