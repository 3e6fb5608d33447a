/*
 * Connects ads with rewards, analytics and the profile. Awake subscribes to the completion events
 * of AdsManager, while Initialize reads the configured reward and subscribes to the interstitial
 * events of the network present at that moment. A completed rewarded ad pays diamonds, a completed
 * video postpones ads, and both raise the watch counter. The Show methods only start ads, so what
 * an ad earns is handled in the completion handlers. OnDestroy takes the subscriptions back.
 */
#include "screens/ad_helper.h"

#include <cmath>
#include <string>

#include "achievements/achievement_helper.h"
#include "base/time_helper.h"
#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/profile_helper.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/io/localization.h"
#include "screens/message_box_data_model.h"
#include "screens/scene_manager.h"
#include "services/admob_manager.h"
#include "services/ads_manager.h"

namespace keystride {

void AdHelper::Awake() {
  rewardedSubscription_ = AdsManager::OnRewardedAdCompleted.Subscribe(
      [this](ERewardedAdNetwork network) { AdsManager_OnRewardedAdCompleted(network); });
  videoSubscription_ = AdsManager::OnVideodAdCompleted.Subscribe(
      [this](EVideoAdNetwork network) { AdsManager_OnVideodAdCompleted(network); });
}

void AdHelper::OnDestroy() {
  AdsManager::OnRewardedAdCompleted.Unsubscribe(rewardedSubscription_);
  AdsManager::OnVideodAdCompleted.Unsubscribe(videoSubscription_);
  UnsubscribeInterstitials();
}

void AdHelper::Initialize() {
  const auto& configs = GameManager::Instance().GameConfigs();
  // A missing config or a configured reward of 0 leaves the present value in place.
  if (configs && configs->videoAdsReward != 0) diamondsReward = configs->videoAdsReward;
  SubscribeInterstitials();
}

// Every interstitial on screen, whoever showed it, is reported when it shows and when pressed.
void AdHelper::SubscribeInterstitials() {
  // Makes a repeated Initialize harmless: without it each interstitial would be reported twice.
  UnsubscribeInterstitials();
  network_ = AdsManager::HasInstance() ? AdsManager::Instance().adNetwork() : nullptr;
  if (!network_) return;
  // The handlers hold a handle instead of this, so an event raised after the helper is gone does
  // nothing.
  Handle<AdHelper> self(this);
  shownSubscription_ = network_->OnInterstitialOpened.Subscribe([self] {
    if (self) self->onInterstitialShownEvent();
  });
  clickedSubscription_ = network_->OnInterstitialClicked.Subscribe([self] {
    if (self) self->onInterstitialClickedEvent();
  });
}

void AdHelper::UnsubscribeInterstitials() {
  // The network goes with the ad facade; one that is gone holds no handlers of ours.
  if (!network_ || !AdsManager::HasInstance() || AdsManager::Instance().adNetwork() != network_) {
    // The stored pointer may dangle by now, so it is only compared with the current network and
    // cleared, never followed.
    network_ = nullptr;
    return;
  }
  network_->OnInterstitialOpened.Unsubscribe(shownSubscription_);
  network_->OnInterstitialClicked.Unsubscribe(clickedSubscription_);
  network_ = nullptr;
}

void AdHelper::AdsManager_OnRewardedAdCompleted(ERewardedAdNetwork /*network*/) {
  RewardDiamond();
  AchievementHelper::Instance().LogAchievement(WATCH_VIDEO_COUNTER, 1);
}

void AdHelper::AdsManager_OnVideodAdCompleted(EVideoAdNetwork /*network*/) {
  PostponeAds();
  AchievementHelper::Instance().LogAchievement(WATCH_VIDEO_COUNTER, 1);
}

void AdHelper::RewardDiamond() {
  ProfileHelper& profile = ProfileHelper::Instance();
  profile.SetCurrentDiamond(profile.CurrentDiamond() + diamondsReward);
  // Raised after the balance is stored, so listeners that read the profile see the new amount.
  OnViewedAds.Raise();
}

void AdHelper::PostponeAds() {
  // The time is cut to whole seconds before the delay is added: 1000.7 counts as 1000.
  const double now = TimeHelper::DateTimeToUnixTimeStamp(TimeHelper::UtcNow());
  ProfileHelper::Instance().SetTimeToResumeAds(static_cast<int64_t>(std::floor(now)) +
                                               POSTPONE_SECONDS);
}

void AdHelper::ResetTimeStamp() {
  lastAdsShown = engine().time().realtimeSinceStartup;
}

void AdHelper::ShowVideoRewardFailedDialog() {
  SceneManager& scenes = SceneManager::Instance();
  // The loading overlay covers the whole screen, and a dialog lying under it would take no
  // touches.
  scenes.SetLoadingVisible(false);
  const Localization& texts = engine().Service<Localization>();
  MessageBoxDataModel box(texts.Get("pu_rewardloadfailed_title"), [] {});
  box.messageYes = texts.Get("pu_rewardloadfailed_btn_ok");
  scenes.OpenPopup(Scenes::MessageBoxPopup, box);
}

void AdHelper::ShowRewardedVideo(std::function<void(bool)> rewardCallback) {
  AnalyticsHelper::Instance().LogRewardedvideo("click");
  // Goes straight to AdmobManager without the readiness check that ShowRewardAds makes; the
  // callback is handed on for the outcome.
  AdmobManager::Instance().ShowVideo(std::move(rewardCallback));
}

void AdHelper::ShowRewardAds() {
  // Logged before the readiness check, so a press counts as a click even when no ad is ready and
  // nothing is shown.
  AnalyticsHelper::Instance().LogRewardedvideo("click");
  AdsManager& ads = AdsManager::Instance();
  if (ads.IsRewardAdsReady()) ads.ShowRewardAds();
}

void AdHelper::ShowInterstitialAds() {
  AdsManager& ads = AdsManager::Instance();
  // A rewarded ad, when one is ready, takes the interstitial's place.
  if (ads.IsRewardAdsReady()) {
    ads.ShowRewardAds();
  } else {
    ads.ShowInterstitialAds();
  }
}

void AdHelper::ShowScreenInterstitial(std::function<void()> onClosed) {
  AdmobManager& admob = AdmobManager::Instance();
  // The lambda captures by reference, so it must run before ShowInterstitialFor returns. The
  // result tells whether the interstitial was started.
  const bool shown =
      AdsManager::Instance().ShowInterstitialFor([&] { admob.ShowInterstitial(onClosed); });
  // When nothing was shown the callback runs at once, so a caller that continues from it is not
  // left waiting; an empty callback is allowed.
  if (!shown && onClosed) onClosed();
}

void AdHelper::ShowVideoPostponeAds() {
  // Only starts the video; the pause in ads is written by AdsManager_OnVideodAdCompleted once
  // completion is reported.
  AdsManager::Instance().ShowVideoAds();
}

void AdHelper::onInterstitialShownEvent() {
  AnalyticsHelper::Instance().LogFullScreenAds("show");
}

void AdHelper::onInterstitialClickedEvent() {
  AnalyticsHelper::Instance().LogFullScreenAds("click");
}

void AdHelper::onAdFailedEvent() {
  // This handler and the ones below it only log; they change no state.
  Log::Info("onAdFailedEvent");
}

void AdHelper::onAdClickedEvent() {
  Log::Info("onAdClickedEvent");
}

void AdHelper::onAdExpandedEvent() {
  Log::Info("onAdExpandedEvent");
}

void AdHelper::onAdCollapsedEvent() {
  Log::Info("onAdCollapsedEvent");
}

void AdHelper::onRewardedVideoLoadedEvent(const std::string& id) {
  Log::Info("onRewardedVideoLoadedEvent: " + id);
}

}  // namespace keystride
