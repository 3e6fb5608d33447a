#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/single_instance.h"
#include "platform/time/behaviour.h"
#include "platform/time/tween.h"
#include "services/ad_network.h"

namespace keystride {

class GameObject;
class Transform;

// An ad unit identifier of the layout.
struct AdID {
  std::string ID;
};

// The one component through which the screens show interstitials and rewarded videos and take
// native ads, on the ad network wired behind the facade. Failed loads are retried a few times,
// a few seconds apart; the native ad's retries are counted over the whole process.
class AdmobManager : public SingleInstance<AdmobManager, Behaviour> {
 public:
  static constexpr const char* kObjectName = "AdmobManager";
  static constexpr double InterstitialReloadInterval = 5.0;
  static constexpr double NativeReloadInterval = 5.0;
  static constexpr double VideoReloadInterval = 5.0;
  static constexpr int InterstitialReloadLimitTime = 3;
  static constexpr int NativeReloadLimitTime = 3;
  static constexpr int VideoReloadLimitTime = 3;

  // Builds the native ad view under a root and returns its object.
  using NativeAdsPrefab = std::function<GameObject&(Transform& root)>;

  bool IsVideoLoaded() const;
  bool IsInterstitialLoaded() const;
  bool IsNativeLoaded() const { return _native != nullptr; }

  // Neither checks readiness: a caller that must go on afterwards asks first.
  void ShowInterstitial(std::function<void()> closeCallback);
  // The callback hears, once the video closes, whether it ran to its reward.
  void ShowVideo(std::function<void(bool)> rewardCallback);

  void SpawnNativeAds(Transform& root);
  const std::shared_ptr<NativeAd>& NativeAds() const { return _native; }
  void DestroyNativeAds();
  // Lets go of the native ad (a view has taken it) and asks for the next.
  void LoadNewNativeAds();

  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();

  AdID _appID{"house-app"};
  AdID _bannerID{"house-banner"};
  AdID _interstitialID{"house-interstitial"};
  AdID _videoID{"house-video"};
  AdID _nativeID{"house-native"};
  NativeAdsPrefab _nativeAdsPrefab;
  Handle<GameObject> _nativeAdsObj;
  std::shared_ptr<NativeAd> _native;
  int _requestVideoFailedCount = 0;
  int _requestInterstitialFailedCount = 0;
  int _requestNativeFailedCount = 0;
  Tween _requestInterstitialTween;
  Tween _requestRewardedTween;
  Tween _requestNativeTween;
  std::function<void()> _onInterstitialClosed;
  std::function<void(bool)> _onRewarded;
  bool _isRewarded = false;

 protected:
  void Start() override;

 private:
  // The network behind the facade's AdMob slot, or null when none is wired.
  AdNetwork* Network() const;
  void SubscribeNetworkEvents(AdNetwork& network);
  void RequestInterstitial();
  void RequestVideo();
  void RequestNative();
  // Schedules the next request after a failed load while the failures stay under the limit.
  void RetryLater(int& failedCount, int limit, Tween& retry, double interval,
                  void (AdmobManager::*request)());
  void OnInterstitialClosed();
  void OnVideoClosed();

  AdRequest request_;
};

}  // namespace keystride
