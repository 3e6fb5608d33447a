/*
 * Links toggles and their group both ways by plain pointers, and when one toggle turns on sets the
 * others off, with their change events.
 */
#include "platform/ui/toggle_group.h"

#include <algorithm>

#include "platform/ui/toggle.h"

namespace keystride {

// Clears the back pointers, so a toggle that outlives the group doesn't call into it later.
ToggleGroup::~ToggleGroup() {
  for (Toggle* toggle : toggles_) toggle->group_ = nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
  auto on = std::find_if(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
  return on == toggles_.end() ? nullptr : *on;
}

void ToggleGroup::Add(Toggle& toggle) {
  toggles_.push_back(&toggle);
}

void ToggleGroup::Remove(Toggle& toggle) {
  std::erase(toggles_, &toggle);
}

void ToggleGroup::TurnedOn(Toggle& toggle) {
  auto others = toggles_;  // turning one off may run code that changes the group
  for (Toggle* other : others) {
    if (other != &toggle) other->SetIsOn(false);
  }
}

}  // namespace keystride
