#pragma once

#include <functional>
#include <string>

namespace keystride {

// A native ad: the texts a screen lays out in its own view. Its clicks go to `onClicked`; an ad
// without one refuses the view's objects.
struct NativeAd {
  std::string headline;
  std::string body;
  std::string callToAction;  // a localisation key
  std::function<void()> onClicked;
};

}  // namespace keystride
