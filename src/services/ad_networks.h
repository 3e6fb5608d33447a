#pragma once

#include <cstdint>
#include <string>

namespace keystride {

// The ad networks of each ad kind, by the integers the ad configuration stores. Value 5, the
// engine vendor's video network, may appear in stored orders but has no implementation here.
enum class ERewardedAdNetwork : int32_t {
  None = 0,
  AdColony = 1,
  AdMob = 2,
  Chartboost = 3,
  Heyzap = 4,
  Vungle = 6
};
enum class EInterstitialAdNetwork : int32_t {
  None = 0,
  AdColony = 1,
  AdMob = 2,
  Chartboost = 3,
  Heyzap = 4,
  WebView = 8
};
enum class EVideoAdNetwork : int32_t { None = 0, AdMob = 2 };
enum class EBannerAdNetwork : int32_t { None = 0, AdMob = 2, Heyzap = 4, WebView = 8 };

// Where the banner sits on the screen.
enum class EAdPosition : int32_t { Top = 0, Bottom = 1 };

// The network's name for the log; a value with no name is written as its number.
std::string AdNetworkName(int32_t network);
template <class Network>
std::string AdNetworkName(Network network) {
  return AdNetworkName(static_cast<int32_t>(network));
}

}  // namespace keystride
