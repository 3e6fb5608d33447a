/*
 * Stands in for an ad SDK so that a test decides each outcome: load and show calls for
 * interstitials and rewarded videos just raise counters, and the loaded queries return flags the
 * test sets. Banners are never loaded, and calls for them do nothing.
 */
#pragma once

#include <string>

#include "services/ad_network.h"

namespace keystride::testing {

// An ad SDK the test drives by hand: it counts requests and reports what the test raises.
class ScriptedNetwork : public AdNetwork {
 public:
  void Initialize(const std::string& appId) override { initializedWith = appId; }
  void LoadInterstitial(const std::string&, const AdRequest&) override { ++interstitialLoads; }
  bool IsInterstitialLoaded() const override { return interstitialReady; }
  void ShowInterstitial() override { ++interstitialShows; }
  void LoadBanner(const std::string&, const AdRequest&, EAdPosition) override {}
  bool IsBannerLoaded() const override { return false; }
  void ShowBanner() override {}
  void HideBanner() override {}
  void DestroyBanner() override {}
  void LoadRewardedVideo(const std::string&, const AdRequest&) override { ++videoLoads; }
  bool IsRewardedVideoLoaded() const override { return videoReady; }
  void ShowRewardedVideo() override { ++videoShows; }
  void LoadNativeAd(const std::string&, const AdRequest&) override { ++nativeLoads; }
  bool HandleBackKey() override { return false; }

  std::string initializedWith;
  int interstitialLoads = 0;
  int interstitialShows = 0;
  int videoLoads = 0;
  int videoShows = 0;
  int nativeLoads = 0;
  // Neither loading nor showing changes this flag: a test sets it to make the ad ready and clears
  // it to model an ad that has been used up.
  bool interstitialReady = false;
  bool videoReady = false;
};

}  // namespace keystride::testing
