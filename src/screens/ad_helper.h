#pragma once

#include <functional>
#include <string>

#include "platform/core/event.h"
#include "platform/core/single_instance.h"
#include "platform/time/behaviour.h"
#include "services/ad_network.h"
#include "services/ad_networks.h"

namespace keystride {

// Pays the rewards the ad facade announces and passes the layouts' ad requests to it.
class AdHelper : public SingleInstance<AdHelper, Behaviour> {
 public:
  static constexpr const char* kObjectName = "AdHelper";
  static constexpr const char* WATCH_VIDEO_COUNTER = "watchVideoAds";
  static constexpr int POSTPONE_SECONDS = 10 * 60;

  // Raised after each rewarded payment.
  static inline Event<> OnViewedAds;

  // Takes the configuration's video reward when it sets one.
  void Initialize();
  void RewardDiamond();
  // Holds the ads back for ten minutes from now.
  void PostponeAds();
  void ResetTimeStamp();

  void ShowVideoRewardFailedDialog();
  // A rewarded video the player asked for (a screen's video button), reported as its click;
  // `rewardCallback` is told whether it ran to its end.
  void ShowRewardedVideo(std::function<void(bool)> rewardCallback);
  void ShowRewardAds();
  void ShowInterstitialAds();
  void ShowVideoPostponeAds();
  // A screen's interstitial through the ads component, on the facade's terms (its cadence, its
  // switch, the device's language); `onClosed` runs when it closes, or at once when none shows.
  void ShowScreenInterstitial(std::function<void()> onClosed);
  void onInterstitialShownEvent();
  void onInterstitialClickedEvent();
  void onAdFailedEvent();
  void onAdClickedEvent();
  void onAdExpandedEvent();
  void onAdCollapsedEvent();
  void onRewardedVideoLoadedEvent(const std::string& id);

  int diamondsReward = 0;
  double lastAdsShown = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void AdsManager_OnRewardedAdCompleted(ERewardedAdNetwork network);
  void AdsManager_OnVideodAdCompleted(EVideoAdNetwork network);

  void SubscribeInterstitials();
  void UnsubscribeInterstitials();

  int rewardedSubscription_ = 0;
  int videoSubscription_ = 0;
  AdNetwork* network_ = nullptr;
  int shownSubscription_ = 0;
  int clickedSubscription_ = 0;
};

}  // namespace keystride
