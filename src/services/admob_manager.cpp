/*
 * Passes ad requests from the screens to the network that AdsManager owns, and turns the network's
 * events back into one-shot callbacks. Start initialises the network, subscribes to its events and
 * then asks for the first video, native ad and interstitial. A failed load goes through
 * RetryLater, which calls the matching request method again after a delay. A show method stores
 * its caller's callback, and the close event requests the next ad and hands the result to that
 * callback.
 */
#include "services/admob_manager.h"

#include <utility>

#include "achievements/achievement_helper.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/time/tween_manager.h"
#include "services/ads_manager.h"

namespace keystride {
namespace {

// Wraps a network event's handler so that it does nothing once the manager is gone.
template <class Handler>
auto WhileAlive(AdmobManager* manager, Handler handler) {
  // The network belongs to AdsManager, so its events can still fire after this component has been
  // destroyed. The handle is tested at the time of the event, where a captured raw pointer would
  // dangle.
  return [self = Handle<AdmobManager>(manager), handler](auto&&... args) {
    if (self) handler(*self, args...);
  };
}

}  // namespace

// Looked up on each call and not cached, because AdsManager owns the network and may replace it or
// be absent. Callers must accept null.
AdNetwork* AdmobManager::Network() const {
  return AdsManager::HasInstance() ? AdsManager::Instance().adNetwork() : nullptr;
}

void AdmobManager::Start() {
  AdNetwork* network = Network();
  if (!network) return;
  network->Initialize(_appID.ID);
  // Subscribing comes before the requests so that no result is missed. It happens only here, so
  // the network has to be installed before this component starts.
  SubscribeNetworkEvents(*network);
  RequestVideo();
  RequestNative();
  RequestInterstitial();
}

void AdmobManager::SubscribeNetworkEvents(AdNetwork& network) {
  network.OnInterstitialLoaded.Subscribe(WhileAlive(this, [](AdmobManager& self) {
    self._requestInterstitialFailedCount = 0;
    // An interstitial is now held, so a retry still waiting from an earlier failure has nothing
    // left to do.
    self._requestInterstitialTween.Kill();
  }));
  network.OnInterstitialFailedToLoad.Subscribe(
      WhileAlive(this, [](AdmobManager& self, const std::string& reason) {
        Log::Info("Request Interstitial Failed: " + reason);
        self.RetryLater(self._requestInterstitialFailedCount, InterstitialReloadLimitTime,
                        self._requestInterstitialTween, InterstitialReloadInterval,
                        &AdmobManager::RequestInterstitial);
      }));
  network.OnInterstitialClosed.Subscribe(
      WhileAlive(this, [](AdmobManager& self) { self.OnInterstitialClosed(); }));

  network.OnRewardedVideoLoaded.Subscribe(
      WhileAlive(this, [](AdmobManager& self) { self._requestVideoFailedCount = 0; }));
  network.OnRewardedVideoFailedToLoad.Subscribe(WhileAlive(this, [](AdmobManager& self,
                                                                    const std::string& reason) {
    Log::Info("Request Video Failed: " + reason);
    self.RetryLater(self._requestVideoFailedCount, VideoReloadLimitTime, self._requestRewardedTween,
                    VideoReloadInterval, &AdmobManager::RequestVideo);
  }));
  // The reward only sets a flag. The screen hears of it in OnVideoClosed, once the video has gone.
  network.OnRewarded.Subscribe(
      WhileAlive(this, [](AdmobManager& self) { self._isRewarded = true; }));
  network.OnRewardedVideoClosed.Subscribe(
      WhileAlive(this, [](AdmobManager& self) { self.OnVideoClosed(); }));

  // A native load keeps the failure count: its retries are spent once per process.
  network.OnNativeAdLoaded.Subscribe(WhileAlive(
      this, [](AdmobManager& self, const std::shared_ptr<NativeAd>& ad) { self._native = ad; }));
  network.OnNativeAdFailedToLoad.Subscribe(WhileAlive(this, [](AdmobManager& self,
                                                               const std::string& reason) {
    Log::Info("Request Native Ads Failed: " + reason);
    self.RetryLater(self._requestNativeFailedCount, NativeReloadLimitTime, self._requestNativeTween,
                    NativeReloadInterval, &AdmobManager::RequestNative);
  }));
}

void AdmobManager::RetryLater(int& failedCount, int limit, Tween& retry, double interval,
                              void (AdmobManager::*request)()) {
  // With a limit of 3, failures one to three each schedule a request and raise the count to 3; a
  // fourth failure in a row returns here and the retries stop. For interstitials and videos a
  // successful load sets the count back to zero.
  if (failedCount >= limit) return;
  ++failedCount;
  // Each ad kind keeps at most one retry waiting, so a second failure replaces the earlier call
  // and does not add to it.
  retry.Kill();
  retry = engine()
              .Service<TweenManager>()
              .DelayedCall(interval, [this, request] { (this->*request)(); })
              .SetUnscaled()
              .SetLink(gameObject());
}

void AdmobManager::RequestInterstitial() {
  if (AdNetwork* network = Network()) network->LoadInterstitial(_interstitialID.ID, request_);
}

void AdmobManager::RequestVideo() {
  if (AdNetwork* network = Network()) network->LoadRewardedVideo(_videoID.ID, request_);
}

void AdmobManager::RequestNative() {
  if (AdNetwork* network = Network()) network->LoadNativeAd(_nativeID.ID, request_);
}

bool AdmobManager::IsVideoLoaded() const {
  AdNetwork* network = Network();
  return network && network->IsRewardedVideoLoaded();
}

bool AdmobManager::IsInterstitialLoaded() const {
  AdNetwork* network = Network();
  return network && network->IsInterstitialLoaded();
}

void AdmobManager::ShowInterstitial(std::function<void()> closeCallback) {
  // Stored before the show call, so the callback is in place however soon the close event arrives.
  // It replaces a callback still waiting from an earlier show.
  _onInterstitialClosed = std::move(closeCallback);
  if (AdNetwork* network = Network()) network->ShowInterstitial();
}

void AdmobManager::ShowVideo(std::function<void(bool)> rewardCallback) {
  _onRewarded = std::move(rewardCallback);
  // Clears the result of the previous video; otherwise a skipped video could be reported as
  // rewarded.
  _isRewarded = false;
  if (AdNetwork* network = Network()) network->ShowRewardedVideo();
}

void AdmobManager::OnInterstitialClosed() {
  RequestInterstitial();
  // The member is emptied before the call, so the callback runs once and may itself show another
  // interstitial without its new callback being wiped.
  if (auto callback = std::exchange(_onInterstitialClosed, nullptr)) callback();
}

void AdmobManager::OnVideoClosed() {
  RequestVideo();
  auto callback = std::exchange(_onRewarded, nullptr);
  if (!callback) return;  // not shown from here: the facade's glue counts its own videos
  if (_isRewarded) AchievementHelper::Instance().LogAchievement("watchVideoAds", 1);
  callback(_isRewarded);
}

void AdmobManager::SpawnNativeAds(Transform& root) {
  if (!_nativeAdsPrefab) return;
  // Removes the view spawned before, so at most one native view made here exists at a time.
  DestroyNativeAds();
  _nativeAdsObj = &_nativeAdsPrefab(root);
}

void AdmobManager::DestroyNativeAds() {
  if (GameObject* view = _nativeAdsObj.Get()) engine().Destroy(*view);
  _nativeAdsObj = nullptr;
}

void AdmobManager::LoadNewNativeAds() {
  // Dropped before the request, so IsNativeLoaded answers false until the next ad is delivered.
  // The native failure count is left as it is.
  _native.reset();
  RequestNative();
}

void AdmobManager::RequestBanner() {
  if (AdNetwork* network = Network()) {
    network->LoadBanner(_bannerID.ID, request_, EAdPosition::Bottom);
  }
}

void AdmobManager::ShowBanner() {
  if (AdNetwork* network = Network()) network->ShowBanner();
}

void AdmobManager::HideBanner() {
  if (AdNetwork* network = Network()) network->HideBanner();
}

void AdmobManager::DestroyBanner() {
  if (AdNetwork* network = Network()) network->DestroyBanner();
}

}  // namespace keystride
