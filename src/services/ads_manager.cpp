/*
 * Decides when ads may be shown and drives the one wired network from a configuration that is
 * downloaded or read from the shipped resource. Applying a configuration starts the network, loads
 * the first ads and may start a poll that shows the banner once it has loaded. Later loads are
 * triggered by the network's close, reward and failure events, which are also passed on through
 * the static events. The network has to be installed before the configuration is applied, because
 * applying it is what issues the first loads.
 */
#include "services/ads_manager.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/io/application.h"
#include "platform/io/json_record.h"
#include "platform/io/storage.h"
#include "song/asset_downloader.h"

namespace keystride {
namespace {

// Runs a public operation; a failure is logged with the operation's name and answers false.
template <class Operation>
bool Guarded(const char* name, Operation&& operation) {
  // Ads are optional to the game, so an exception from a network or a caller's function ends here
  // and reads as "no ad". State changed before the throw is not rolled back.
  try {
    return operation();
  } catch (const std::exception& e) {
    Log::Error(std::string(name) + " ex:" + e.what());
  } catch (...) {
    Log::Error(std::string(name) + " ex:unknown failure");
  }
  return false;
}

// Stops at the first true answer, which matters when the predicate shows an ad: with the order
// Chartboost, AdMob, the first answers false, the second shows, and later entries are not tried.
template <class Network, class Predicate>
bool AnyOf(const std::vector<Network>& order, Predicate&& predicate) {
  return std::any_of(order.begin(), order.end(), predicate);
}

}  // namespace

void AdsManager::Awake() {
  systemLanguage = Application::systemLanguage();
}

void AdsManager::Start() {
  if (!configRequested_) LoadAdConfig();
}

void AdsManager::SetAdNetwork(std::unique_ptr<AdNetwork> network) {
  // Takes ownership and destroys the network held before, so pointers obtained from adNetwork()
  // earlier become invalid.
  network_ = std::move(network);
  if (network_) SubscribeNetworkEvents();
}

void AdsManager::LoadAdConfig() {
  // Set before the download begins, so that Start does not launch a second one while this is still
  // running.
  configRequested_ = true;
  if (!isOnline || urlFileDataSetting.empty()) {
    UseShippedConfig();
    return;
  }
  // The download can finish after this object is gone, so both callbacks hold a handle and test it
  // before touching a member.
  Handle<AdsManager> self(this);
  const std::string url = urlFileDataSetting;
  AssetDownloader::Instance().DownloadAsset(
      DownloadKind::Record, url, {},
      [self, url](const std::string& error) {
        if (!self) return;
        Log::Warning("AdsManager: the ad configuration " + url + " could not be downloaded (" +
                     error + "); using the shipped one");
        self->UseShippedConfig();
      },
      [self, url](const WebRequest& response) {
        if (!self) return;
        if (!self->ApplyAdConfig(response.text())) {
          Log::Warning("AdsManager: the ad configuration " + url +
                       " does not read; using the shipped one");
          self->UseShippedConfig();
        }
      },
      DOWNLOAD_TIMEOUT);
}

void AdsManager::UseShippedConfig() {
  // A text already set in the field takes precedence over the resource, and a text read from the
  // resource is kept there for later calls.
  if (fileAdConfigDefault.empty()) {
    fileAdConfigDefault = engine()
                              .Service<Storage>()
                              .ReadResourceText(AD_CONFIG_RESOURCE, kMaxConfigFileBytes)
                              .value_or("");
  }
  if (!ApplyAdConfig(fileAdConfigDefault)) {
    Log::Error("AdsManager: the shipped ad configuration does not read; no ads are shown");
  }
}

bool AdsManager::ApplyAdConfig(std::string_view text) {
  // Parsing comes first, so a text that does not read leaves the current configuration and the
  // running ads untouched.
  auto parsed = FromJsonText<AdConfigData>(text);
  if (!parsed) return false;
  configRequested_ = true;  // one installed before the first frame stands
  adConfigData = std::make_shared<AdConfigData>(std::move(*parsed));
  // Must follow the assignment above: AdmobEnabled and the load requests read adConfigData.
  InitializationAdmob();
  if (adConfigData->isShowBannerAd) StartBannerPolling();
  return true;
}

bool AdsManager::AdmobEnabled() const {
  // The common gate in front of the network: a true answer guarantees that network_, adConfigData
  // and admobConfig are all non-null, and the callers dereference them on that strength.
  return network_ && adConfigData && adConfigData->admobConfig &&
         adConfigData->admobConfig->enableAd;
}

void AdsManager::InitializationAdmob() {
  if (!AdmobEnabled()) return;
  try {
    const AdmobConfigData& admob = *adConfigData->admobConfig;
    // An empty app id skips only the initialisation; the banner, interstitial and video are
    // requested all the same.
    if (const std::string appId = admob.GetAppId(); !appId.empty()) network_->Initialize(appId);
    // Set before the loads below, since each of them passes this request along with its test
    // devices.
    adRequest = AdRequest{admob.idDeviceTests};
    network_->LoadBanner(admob.GetBannerId(), adRequest, adConfigData->adPosition);
    RequestInterstitialAdmob();
    RequestRewardedAdmob();
  } catch (const std::exception& e) {
    // A standard exception from the network is logged and goes no further, so ApplyAdConfig still
    // reports the configuration as installed.
    Log::Error(std::string("InitializationAdmob Failed! ") + e.what());
  }
}

void AdsManager::RequestInterstitialAdmob() {
  if (!AdmobEnabled()) return;
  const std::string id = adConfigData->admobConfig->GetInterstitialId();
  Log::Info("<color=blue>AdsManager.Admob.RequestInterstitialAdmob id:" + id + "</color>");
  network_->LoadInterstitial(id, adRequest);
}

void AdsManager::RequestRewardedAdmob() {
  if (!AdmobEnabled()) return;
  network_->LoadRewardedVideo(adConfigData->admobConfig->GetRewardId(), adRequest);
}

// The handlers capture this directly, because the network and its events are owned by network_ and
// go away with the facade.
void AdsManager::SubscribeNetworkEvents() {
  AdNetwork& network = *network_;
  network.OnRewardedVideoOpened.Subscribe([this] { rewardedThisShow_ = false; });
  // The network is shared with the screens' ads: a video the facade did not show is paid by
  // whoever showed it, so it is not announced here.
  network.OnRewarded.Subscribe([this] {
    // For a video shown here the first reward event announces completion and sets
    // rewardedThisShow_, and a repeated one is dropped. The close event then finds the flag set
    // and announces no skip; without a reward it would announce one.
    if (!showingRewarded_ || rewardedThisShow_) return;  // one reward per video
    rewardedThisShow_ = true;
    OnRewardedAdCompleted.Raise(ERewardedAdNetwork::AdMob);
    RequestRewardedAdmob();
  });
  network.OnRewardedVideoClosed.Subscribe([this] {
    // A video closed after its reward is not a skip.
    if (showingRewarded_ && !rewardedThisShow_) {
      OnRewardedAdSkiped.Raise(ERewardedAdNetwork::AdMob);
    }
    showingRewarded_ = false;
    rewardedThisShow_ = false;
    RequestRewardedAdmob();
  });
  network.OnRewardedVideoFailedToLoad.Subscribe([this](const std::string& reason) {
    Log::Info("AdsManager: rewarded video failed to load: " + reason);
    OnRewardedAdFailed.Raise(ERewardedAdNetwork::AdMob);
    // The next load is requested at once and without a limit on attempts, so spacing the retries
    // is left to the network.
    RequestRewardedAdmob();
  });
  network.OnInterstitialClosed.Subscribe([this] {
    // The request goes out before the event, so the next load is already under way when listeners
    // react.
    RequestInterstitialAdmob();
    OnInterstitialAdClosed.Raise(EInterstitialAdNetwork::AdMob);
  });
  network.OnInterstitialFailedToLoad.Subscribe([this](const std::string& reason) {
    Log::Info("AdsManager: interstitial failed to load: " + reason);
    RequestInterstitialAdmob();
    OnInterstitialAdFailed.Raise(EInterstitialAdNetwork::AdMob);
  });
}

bool AdsManager::IsChineseLanguage() const {
  return systemLanguage == "Chinese" || systemLanguage == "ChineseSimplified" ||
         systemLanguage == "ChineseTraditional";
}

// Rewarded videos.

bool AdsManager::IsRewardNetworkReady(ERewardedAdNetwork network) const {
  return network == ERewardedAdNetwork::AdMob && AdmobEnabled() &&
         network_->IsRewardedVideoLoaded();
}

bool AdsManager::ShowRewardNetwork(ERewardedAdNetwork network) {
  if (network != ERewardedAdNetwork::AdMob || !AdmobEnabled()) return false;
  if (!network_->IsRewardedVideoLoaded()) {
    // A missed show also asks for a load, so that a later attempt has a better chance of finding a
    // video.
    RequestRewardedAdmob();
    return false;
  }
  network_->ShowRewardedVideo();
  // Set after the call, so a show that throws leaves the flag false and later events are not taken
  // for this facade's video.
  showingRewarded_ = true;
  return true;
}

bool AdsManager::IsRewardAdsReady() {
  return Guarded("IsRewardAdsReady", [&] {
    return adConfigData && AnyOf(adConfigData->rewardAdOrder,
                                 [&](auto network) { return IsRewardNetworkReady(network); });
  });
}

bool AdsManager::ShowRewardAds() {
  return Guarded("ShowRewardAds", [&] {
    return adConfigData && AnyOf(adConfigData->rewardAdOrder,
                                 [&](auto network) { return ShowRewardNetwork(network); });
  });
}

// Interstitials.

bool AdsManager::IsInterstitialNetworkReady(EInterstitialAdNetwork network) const {
  return network == EInterstitialAdNetwork::AdMob && AdmobEnabled() && !IsChineseLanguage() &&
         network_->IsInterstitialLoaded();
}

bool AdsManager::ShowInterstitialNetwork(EInterstitialAdNetwork network) {
  Log::Info("<color=green>ShowInterstitialAd adsType: " + AdNetworkName(network) + "</color>");
  if (!IsInterstitialNetworkReady(network)) return false;
  Log::Info("AdsManager.Admob.ShowInterstitialAdmob");
  network_->ShowInterstitial();
  return true;
}

bool AdsManager::IsInterstitialAdsReady() {
  return Guarded("IsInterstitialAdsReady", [&] {
    // Adds one because the show request counts itself before it compares. With
    // timesEventShowInterstitial at 3 and a count of 2, 2 + 1 reaches 3 and the next show request
    // is indeed the allowed turn.
    return adConfigData && adConfigData->isEnableAds &&
           countEventShowInterstitial + 1 >= adConfigData->timesEventShowInterstitial &&
           AnyOf(adConfigData->interstitialAdsOrder,
                 [&](auto network) { return IsInterstitialNetworkReady(network); });
  });
}

bool AdsManager::TakeInterstitialTurn(const std::function<bool()>& show) {
  // Counts even while ads are off or no configuration is present. With a setting of 3, the first
  // two requests return false and the third calls show. If that shows nothing, the count stays at
  // 3 and the fourth request tries again; only a successful show sets it back to zero.
  ++countEventShowInterstitial;
  if (!adConfigData || !adConfigData->isEnableAds ||
      countEventShowInterstitial < adConfigData->timesEventShowInterstitial || !show()) {
    return false;
  }
  countEventShowInterstitial = 0;
  return true;
}

bool AdsManager::ShowInterstitialAds() {
  return Guarded("ShowInterstitialAds", [&] {
    Log::Info("<color=green>ShowInterstitialAds Start</color>");
    return TakeInterstitialTurn([&] {
      // Dereferencing adConfigData is allowed here because TakeInterstitialTurn tests it before it
      // calls this function.
      return AnyOf(adConfigData->interstitialAdsOrder,
                   [&](auto network) { return ShowInterstitialNetwork(network); });
    });
  });
}

bool AdsManager::ShowInterstitialFor(const std::function<void()>& show) {
  return Guarded("ShowInterstitialFor", [&] {
    return TakeInterstitialTurn([&] {
      // Asks for AdMob directly and does not consult interstitialAdsOrder. If show throws, Guarded
      // answers false and the count is not reset.
      if (!IsInterstitialNetworkReady(EInterstitialAdNetwork::AdMob)) return false;
      show();
      return true;
    });
  });
}

// Skippable videos: no network of this kind is wired.

bool AdsManager::IsVideoAdsReady() {
  return Guarded("IsVideoAdsReady", [] { return false; });
}

bool AdsManager::ShowVideoAds() {
  return Guarded("ShowVideoAds", [] { return false; });
}

// Banners.

bool AdsManager::IsBannerNetworkReady(EBannerAdNetwork network) const {
  return network == EBannerAdNetwork::AdMob && AdmobEnabled() && network_->IsBannerLoaded();
}

bool AdsManager::IsBannerReady() const {
  return adConfigData && AnyOf(adConfigData->bannerAdsOrder,
                               [&](auto network) { return IsBannerNetworkReady(network); });
}

bool AdsManager::ShowBannerAds() {
  return Guarded("ShowBannerAds", [&] {
    if (!IsBannerReady()) return false;
    // IsBannerReady is true only through the AdMob entry, which has already proved that network_
    // is set.
    network_->ShowBanner();
    return true;
  });
}

bool AdsManager::AdmobInBannerOrder() const {
  // Does not ask whether a banner is loaded, so hiding and destroying still reach the network when
  // none is ready to show.
  return AdmobEnabled() && AnyOf(adConfigData->bannerAdsOrder,
                                 [](auto network) { return network == EBannerAdNetwork::AdMob; });
}

bool AdsManager::HideBannerAds() {
  return Guarded("HideBannerAds", [&] {
    if (!AdmobInBannerOrder()) return false;
    network_->HideBanner();
    return true;
  });
}

bool AdsManager::DestroyBannerAds() {
  return Guarded("DestroyBannerAds", [&] {
    if (!AdmobInBannerOrder()) return false;
    network_->DestroyBanner();
    return true;
  });
}

void AdsManager::StartBannerPolling() {
  // Stops an earlier poll first, since two running together would share and spend the same
  // counter.
  StopTask(bannerPoll_);
  countCheckBannerAds = 0;
  bannerPoll_ = StartTask(PollBanner());
}

Task AdsManager::PollBanner() {
  // Waits before each check, so with a limit of 10 the checks fall about one to ten seconds after
  // the start. If none finds a banner, the task ends without showing one.
  while (++countCheckBannerAds <= MAX_BANNER_CHECKS) {
    co_await RealSeconds(1);
    if (IsBannerReady()) {
      ShowBannerAds();
      co_return;
    }
  }
}

bool AdsManager::IsEnalbleAds() const {
  return adConfigData && adConfigData->isEnableAds;
}

}  // namespace keystride
