#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/time/tween.h"
#include "services/ad_network.h"
#include "services/house_ad.h"
#include "services/house_ad_view.h"

namespace keystride {

class Engine;

// The game's own ad network: house ads for the catalogue's songs, loaded after a short delay and
// shown as the game's own interstitial, banner and rewarded video, or handed to a screen as a
// native ad. How often a load finds an ad,
// and whether every load fails, are settings, so that every path of the ads can be seen.
class HouseAdNetwork : public AdNetwork {
 public:
  struct Settings {
    double loadSeconds = 0.5;
    double retrySeconds = 5;  // a load right after a failed one waits this long instead
    float fillRate = 1;       // the chance that a load finds an ad
    bool failEveryLoad = false;
    double closeDelay = 3;     // before an interstitial can be closed
    double videoSeconds = 15;  // a rewarded video's countdown
  };
  // The songs to advertise.
  using AdSource = std::function<std::vector<HouseAd>()>;

  static constexpr const char* FAIL_REASON = "No fill: every load fails";
  static constexpr const char* NO_FILL_REASON = "No fill";

  HouseAdNetwork(Engine& engine, Settings settings, AdSource source = CatalogueAds);
  ~HouseAdNetwork() override;

  // The loaded catalogue's songs, each marked unlocked when the player has bought it or has the
  // stars for it.
  static std::vector<HouseAd> CatalogueAds();

  void Initialize(const std::string& appId) override;
  void LoadInterstitial(const std::string& unitId, const AdRequest& request) override;
  bool IsInterstitialLoaded() const override { return Ready(interstitial_); }
  void ShowInterstitial() override;
  void LoadBanner(const std::string& unitId, const AdRequest& request,
                  EAdPosition position) override;
  bool IsBannerLoaded() const override { return banner_.ad.has_value(); }
  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void LoadRewardedVideo(const std::string& unitId, const AdRequest& request) override;
  bool IsRewardedVideoLoaded() const override { return Ready(rewarded_); }
  void ShowRewardedVideo() override;
  void LoadNativeAd(const std::string& unitId, const AdRequest& request) override;
  bool HandleBackKey() override;

  // The full-screen ad on screen, or null; the banner's view, or null.
  HouseAdView* shownAd() const { return shown_.Get(); }
  HouseAdView* bannerView() const { return bannerView_.Get(); }
  Settings& settings() { return settings_; }

 private:
  struct Slot {
    std::optional<HouseAd> ad;
    Tween pending;
    bool lastFailed = false;
  };
  // A full-screen ad can be shown: loaded, and none is on screen.
  bool Ready(const Slot& slot) const { return slot.ad && !shown_; }
  void Load(Slot& slot, Event<>& loaded, Event<const std::string&>& failed);
  void FinishLoad(Slot& slot, Event<>& loaded, Event<const std::string&>& failed);
  std::optional<HouseAd> PickAd();
  HouseAdView& Present(const HouseAd& ad, HouseAdView::Kind kind);
  // Wraps a callback of a view, which may outlive this network, so that it then does nothing.
  std::function<void()> WhileAlive(std::function<void()> callback) const;
  void DeliverNativeAd();

  Engine& engine_;
  Settings settings_;
  AdSource source_;
  Slot interstitial_;
  Slot banner_;
  Slot rewarded_;
  Slot native_;
  Event<> nativeLoaded_;  // the native slot's load, handed over as OnNativeAdLoaded
  EAdPosition bannerPosition_ = EAdPosition::Bottom;
  Handle<HouseAdView> shown_;
  Handle<HouseAdView> bannerView_;
  size_t next_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace keystride
