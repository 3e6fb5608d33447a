#pragma once

#include <string>

namespace keystride {

// One of the game's own songs, advertised by the local ad network.
struct HouseAd {
  std::string storeID;
  std::string title;
  std::string author;
  bool unlocked = false;  // the player can play it now; otherwise it is to be unlocked

  // The localisation key of its button.
  const char* CallToAction() const { return unlocked ? "ad_play" : "ad_unlock"; }
};

}  // namespace keystride
