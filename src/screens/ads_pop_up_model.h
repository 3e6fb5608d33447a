#pragma once

#include <string>

namespace keystride {

// What the fail-safe ad popup shows: a message, a picture to download and the link it opens.
struct AdsPopUpModel {
  std::string message;
  std::string imageUrl;
  std::string linkUrl;
};

}  // namespace keystride
