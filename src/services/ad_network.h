#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "services/ad_networks.h"
#include "services/house_ad.h"
#include "services/native_ad.h"

namespace keystride {

// What every ad request carries: the devices that get test ads.
struct AdRequest {
  std::vector<std::string> testDevices;
};

// The ad SDK the game's ads drive: one interstitial, one banner, one rewarded video and one native
// ad at a time, each loaded by its unit identifier and reporting through the events below. A load
// failure carries the network's reason. Events may be raised during a later frame than the call
// that caused them, never from inside `Load…`.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  virtual void Initialize(const std::string& appId) = 0;

  virtual void LoadInterstitial(const std::string& unitId, const AdRequest& request) = 0;
  virtual bool IsInterstitialLoaded() const = 0;
  virtual void ShowInterstitial() = 0;

  virtual void LoadBanner(const std::string& unitId, const AdRequest& request,
                          EAdPosition position) = 0;
  virtual bool IsBannerLoaded() const = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;

  virtual void LoadRewardedVideo(const std::string& unitId, const AdRequest& request) = 0;
  virtual bool IsRewardedVideoLoaded() const = 0;
  virtual void ShowRewardedVideo() = 0;

  // A loaded native ad is handed over with its event and leaves the network.
  virtual void LoadNativeAd(const std::string& unitId, const AdRequest& request) = 0;

  // The device's back key: true when a full-screen ad on screen took it (closing itself when it
  // can), false when none is on screen.
  virtual bool HandleBackKey() = 0;

  Event<> OnInterstitialLoaded;
  Event<const std::string&> OnInterstitialFailedToLoad;
  Event<> OnInterstitialOpened;
  // The interstitial on screen was pressed through to what it advertises.
  Event<> OnInterstitialClicked;
  Event<> OnInterstitialClosed;

  Event<> OnBannerLoaded;
  Event<const std::string&> OnBannerFailedToLoad;

  Event<> OnRewardedVideoLoaded;
  Event<const std::string&> OnRewardedVideoFailedToLoad;
  Event<> OnRewardedVideoOpened;
  // Raised when the video has run to its end, before it is closed.
  Event<> OnRewarded;
  Event<> OnRewardedVideoClosed;

  Event<const std::shared_ptr<NativeAd>&> OnNativeAdLoaded;
  Event<const std::string&> OnNativeAdFailedToLoad;

  // An ad for one of the game's own songs had its call to action pressed: the song to open. A
  // full-screen ad has closed first. Only the game's own network raises it.
  Event<const HouseAd&> OnCallToAction;
};

}  // namespace keystride
