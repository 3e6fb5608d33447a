/*
 * Holds an on/off value and keeps the checkmark and the group in step with it. SetIsOn stores the
 * value first, then has the group turn the other members off through their own SetIsOn, so their
 * listeners run before this toggle's.
 */
#include "platform/ui/toggle.h"

#include "platform/core/game_object.h"
#include "platform/ui/toggle_group.h"

namespace keystride {
namespace {

bool IsInside(const Transform& root, const GameObject* object) {
  for (const Transform* child : root.children()) {
    if (&child->gameObject() == object || IsInside(*child, object)) return true;
  }
  return false;
}

}  // namespace

Toggle::~Toggle() {
  if (group_) group_->Remove(*this);
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  ShowCheckmark();
  if (on && group_) group_->TurnedOn(*this);
  if (notify) onValueChanged.Raise(on);
}

// Leaves the old group before joining the new one. A toggle that joins while on turns the new
// group's others off.
void Toggle::SetGroup(ToggleGroup* group) {
  if (group == group_) return;
  if (group_) group_->Remove(*this);
  group_ = group;
  if (!group_) return;
  group_->Add(*this);
  if (isOn_) group_->TurnedOn(*this);
}

void Toggle::SetCheckmark(GameObject* checkmark) {
  checkmark_ = checkmark;
  ShowCheckmark();
}

void Toggle::OnPointerClick(const PointerEvent& /*event*/) {
  if (isOn_ && group_ && !group_->allowSwitchOff) return;
  SetIsOn(!isOn_);
}

void Toggle::ShowCheckmark() {
  // The checkmark is held by pointer; only one still inside the toggle is touched.
  if (checkmark_ && IsInside(transform(), checkmark_)) checkmark_->SetActive(isOn_);
}

}  // namespace keystride
