#pragma once

#include "platform/core/component.h"

namespace keystride {

// Fades everything under its object together and can make it ignore pointer presses.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;    // widgets below react to presses
  bool blocksRaycasts = true;  // graphics below take presses at all
};

}  // namespace keystride
