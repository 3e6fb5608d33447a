#pragma once

#include "platform/core/component.h"

namespace keystride {

// Marks the canvas on its object as one that covers the whole screen (a popup's shield, the
// loading overlay, a full-screen ad). While the object is active, nothing drawn under it takes
// touches or keys: widgets below are shielded by its raycast target, and what reads the input
// itself, or runs a clock of its own, asks the UI event system whether it is covered.
class ScreenCover : public Component {
 public:
  // The sorting order of the canvas on its object: what lies under it is covered.
  int order() const;

 protected:
  void OnEnable() override;
};

}  // namespace keystride
