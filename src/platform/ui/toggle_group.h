#pragma once

#include <vector>

#include "platform/core/component.h"

namespace keystride {

class Toggle;

// Keeps at most one of its toggles on; with `allowSwitchOff` false the one that is on cannot be
// turned off by a press.
class ToggleGroup : public Component {
 public:
  ~ToggleGroup() override;

  Toggle* ActiveToggle() const;
  const std::vector<Toggle*>& toggles() const { return toggles_; }

  bool allowSwitchOff = false;

 private:
  friend class Toggle;
  void Add(Toggle& toggle);
  void Remove(Toggle& toggle);
  void TurnedOn(Toggle& toggle);

  std::vector<Toggle*> toggles_;
};

}  // namespace keystride
