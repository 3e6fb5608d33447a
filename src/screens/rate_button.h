#pragma once

#include <string>

#include "platform/core/component.h"

namespace keystride {

// Opens the game's page in the store, where the player can rate it.
class RateButton : public Component {
 public:
  // Whether the page was handed to the browser.
  bool OpenExternalRatingUI();

  std::string _iOSID;  // the other store's identifier; this platform has no use for it
};

}  // namespace keystride
