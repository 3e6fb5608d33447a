#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/core/single_instance.h"
#include "platform/time/behaviour.h"
#include "platform/time/task.h"
#include "services/ad_config_data.h"
#include "services/ad_network.h"

namespace keystride {

// The one place the game asks for ads. Each ad kind has an ordered list of networks from the ad
// configuration; every readiness query or show request walks it and stops at the first network
// that answers. Only AdMob, the slot of the wired ad network, can answer; the other networks are
// never ready. Completion, skip and failure are announced through the static events.
class AdsManager : public SingleInstance<AdsManager, Behaviour> {
 public:
  static constexpr const char* kObjectName = "AdsManager";
  // The shipped ad configuration, used when the download fails.
  static constexpr const char* AD_CONFIG_RESOURCE = "adconfig";
  static constexpr double DOWNLOAD_TIMEOUT = 15;
  static constexpr int MAX_BANNER_CHECKS = 10;

  static inline Event<ERewardedAdNetwork> OnRewardedAdCompleted;
  static inline Event<ERewardedAdNetwork> OnRewardedAdSkiped;
  static inline Event<ERewardedAdNetwork> OnRewardedAdFailed;
  static inline Event<EVideoAdNetwork> OnVideodAdCompleted;
  static inline Event<EVideoAdNetwork> OnVideodAdFailed;
  static inline Event<EInterstitialAdNetwork> OnInterstitialAdClosed;
  static inline Event<EInterstitialAdNetwork> OnInterstitialAdFailed;

  // Installs the network behind AdMob (none: AdMob is never ready). Call before the first frame.
  void SetAdNetwork(std::unique_ptr<AdNetwork> network);
  AdNetwork* adNetwork() const { return network_.get(); }

  bool IsRewardAdsReady();
  bool ShowRewardAds();
  bool IsInterstitialAdsReady();
  bool ShowInterstitialAds();
  // A screen's interstitial, which the ads glue shows through `show` with its own close callback,
  // on the same terms as the facade's own: counted with them, on the configured turn only, with
  // the switch on and a device language that allows AdMob's. True when `show` was called.
  bool ShowInterstitialFor(const std::function<void()>& show);
  bool IsVideoAdsReady();
  bool ShowVideoAds();
  bool ShowBannerAds();
  bool HideBannerAds();
  bool DestroyBannerAds();
  bool IsEnalbleAds() const;

  // Fetches the ad configuration (or takes the shipped one), then starts the wired network.
  // Runs by itself on the first frame unless a configuration was installed before.
  void LoadAdConfig();
  // Installs a configuration text; false, with a warning, for one that does not parse.
  bool ApplyAdConfig(std::string_view text);

  AdRequest adRequest;
  bool isOnline = true;
  std::string urlFileDataSetting;
  std::string fileAdConfigDefault;  // read from AD_CONFIG_RESOURCE when empty
  std::shared_ptr<AdConfigData> adConfigData;
  int countEventShowInterstitial = 0;
  int countCheckBannerAds = 0;
  float scaleBannerWebView = 0.75f;
  // The device's language by its English name; AdMob interstitials are not shown in Chinese.
  std::string systemLanguage;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void UseShippedConfig();
  void InitializationAdmob();
  void SubscribeNetworkEvents();
  void RequestInterstitialAdmob();
  void RequestRewardedAdmob();
  void StartBannerPolling();
  Task PollBanner();
  bool AdmobEnabled() const;
  bool IsChineseLanguage() const;

  bool IsRewardNetworkReady(ERewardedAdNetwork network) const;
  bool ShowRewardNetwork(ERewardedAdNetwork network);
  bool IsInterstitialNetworkReady(EInterstitialAdNetwork network) const;
  bool ShowInterstitialNetwork(EInterstitialAdNetwork network);
  // Counts a request; on an allowed turn `show` reports whether an interstitial showed, which
  // starts the count again.
  bool TakeInterstitialTurn(const std::function<bool()>& show);
  bool IsBannerNetworkReady(EBannerAdNetwork network) const;
  bool IsBannerReady() const;
  bool AdmobInBannerOrder() const;

  std::unique_ptr<AdNetwork> network_;
  bool configRequested_ = false;
  bool rewardedThisShow_ = false;
  bool showingRewarded_ = false;  // the video on screen was shown by this facade
  TaskHandle bannerPoll_;
};

}  // namespace keystride
