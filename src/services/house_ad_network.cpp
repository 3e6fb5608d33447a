/*
 * Acts as an ad network inside the game: it advertises songs supplied by a source function and
 * imitates load delays, empty answers and failures. Each ad kind has a slot that a delayed load
 * fills and a show or delivery reads, with the outcome raised as the network's events.
 * Interstitials and videos leave their slot when shown and native ads when delivered, while a
 * banner stays until it is destroyed. Views report back through callbacks that do nothing once the
 * network is gone.
 */
#include "services/house_ad_network.h"

#include <algorithm>
#include <utility>

#include "core/game_manager.h"
#include "core/profile_helper.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/time/tween_manager.h"

namespace keystride {

HouseAdNetwork::HouseAdNetwork(Engine& engine, Settings settings, AdSource source)
    : engine_(engine), settings_(settings), source_(std::move(source)) {
  // Native loads finish on an internal event, because the public one must carry a NativeAd that
  // DeliverNativeAd builds first.
  nativeLoaded_.Subscribe([this] { DeliverNativeAd(); });
}

HouseAdNetwork::~HouseAdNetwork() {
  // The delayed loads hold this and references to the slots, so none may run after destruction.
  for (Slot* slot : {&interstitial_, &banner_, &rewarded_, &native_}) slot->pending.Kill();
}

std::vector<HouseAd> HouseAdNetwork::CatalogueAds() {
  std::vector<HouseAd> ads;
  // Only what the game has loaded: a run without the menus has no catalogue to advertise.
  if (!GameManager::HasInstance() || !GameManager::Instance().StoreData()) return ads;
  const auto& store = GameManager::Instance().StoreData();
  const bool hasProfile = ProfileHelper::HasInstance();
  const std::vector<std::string>* bought =
      hasProfile ? ProfileHelper::Instance().ListBoughtSongs() : nullptr;
  const int stars = hasProfile ? ProfileHelper::Instance().TotalStars() : 0;
  for (const auto& song : store->listAllSongs) {
    if (!song) continue;
    const bool isBought =
        bought && std::find(bought->begin(), bought->end(), song->storeID) != bought->end();
    // A negative starsToUnlock means stars cannot unlock the song, only buying it does. With 20
    // required, a player holding 25 stars has it unlocked.
    const bool byStars = song->starsToUnlock >= 0 && stars >= song->starsToUnlock;
    ads.push_back({song->storeID, song->name, song->author, isBought || byStars});
  }
  return ads;
}

void HouseAdNetwork::Initialize(const std::string& appId) {
  Log::Info("HouseAdNetwork: started for " + appId);
}

// Loads take a while and may find nothing; one load runs per slot, and a slot that holds an ad
// keeps it until it is shown. Retries after a failure are paced, as an ad server would pace them.
void HouseAdNetwork::Load(Slot& slot, Event<>& loaded, Event<const std::string&>& failed) {
  // A call that returns here raises no event, so asking again while an ad is held does not
  // announce it twice.
  if (slot.ad || slot.pending.IsActive()) return;
  const double wait = slot.lastFailed ? settings_.retrySeconds : settings_.loadSeconds;
  slot.pending =
      engine_.Service<TweenManager>()
          .DelayedCall(wait, [this, &slot, &loaded, &failed] { FinishLoad(slot, loaded, failed); })
          .SetUnscaled();
}

void HouseAdNetwork::FinishLoad(Slot& slot, Event<>& loaded, Event<const std::string&>& failed) {
  if (!settings_.failEveryLoad) slot.ad = PickAd();
  // Updated before the events, because a handler may call Load at once and the wait is chosen from
  // this flag.
  slot.lastFailed = !slot.ad;
  if (slot.ad) {
    loaded.Raise();
  } else {
    failed.Raise(settings_.failEveryLoad ? FAIL_REASON : NO_FILL_REASON);
  }
}

std::optional<HouseAd> HouseAdNetwork::PickAd() {
  // With a fill rate of 0.8, a draw of 0.3 goes on to pick an ad and a draw of 0.85 finds none.
  if (engine_.random().Value() >= settings_.fillRate) return std::nullopt;
  std::vector<HouseAd> ads = source_ ? source_() : std::vector<HouseAd>{};
  // Also keeps the modulo below from dividing by zero; next_ does not advance in this case.
  if (ads.empty()) return std::nullopt;
  // Songs take turns, so consecutive ads show different songs.
  return ads[next_++ % ads.size()];
}

HouseAdView& HouseAdNetwork::Present(const HouseAd& ad, HouseAdView::Kind kind) {
  HouseAdView& view = HouseAdView::Create(engine_, ad,
                                          {.kind = kind,
                                           .closeDelay = settings_.closeDelay,
                                           .videoSeconds = settings_.videoSeconds,
                                           .position = bannerPosition_});
  // The ad is captured by value, since the slot it came from may be emptied while the view is
  // still up.
  view.onCallToAction.Subscribe(WhileAlive([this, ad] { OnCallToAction.Raise(ad); }));
  return view;
}

std::function<void()> HouseAdNetwork::WhileAlive(std::function<void()> callback) const {
  // The callback holds only a weak reference to alive_, so a view that outlives the network
  // neither keeps the token alive nor calls into a destroyed object.
  return [alive = std::weak_ptr<bool>(alive_), callback = std::move(callback)] {
    if (!alive.expired()) callback();
  };
}

void HouseAdNetwork::LoadInterstitial(const std::string& /*unitId*/, const AdRequest& /*request*/) {
  Load(interstitial_, OnInterstitialLoaded, OnInterstitialFailedToLoad);
}

void HouseAdNetwork::ShowInterstitial() {
  if (!Ready(interstitial_)) return;
  // Taking the ad out of the slot leaves it empty, so a load requested from here on is accepted.
  HouseAdView& view =
      Present(*std::exchange(interstitial_.ad, std::nullopt), HouseAdView::Kind::Interstitial);
  view.onCallToAction.Subscribe(WhileAlive([this] { OnInterstitialClicked.Raise(); }));
  view.onClosed.Subscribe(WhileAlive([this] { OnInterstitialClosed.Raise(); }));
  shown_ = &view;
  // Raised last, when the view is subscribed and recorded in shown_, so a listener finds the ad
  // fully set up.
  OnInterstitialOpened.Raise();
}

void HouseAdNetwork::LoadRewardedVideo(const std::string& /*unitId*/,
                                       const AdRequest& /*request*/) {
  Load(rewarded_, OnRewardedVideoLoaded, OnRewardedVideoFailedToLoad);
}

void HouseAdNetwork::ShowRewardedVideo() {
  if (!Ready(rewarded_)) return;
  HouseAdView& view =
      Present(*std::exchange(rewarded_.ad, std::nullopt), HouseAdView::Kind::RewardedVideo);
  view.onCompleted.Subscribe(WhileAlive([this] { OnRewarded.Raise(); }));
  view.onClosed.Subscribe(WhileAlive([this] { OnRewardedVideoClosed.Raise(); }));
  shown_ = &view;
  OnRewardedVideoOpened.Raise();
}

void HouseAdNetwork::LoadNativeAd(const std::string& /*unitId*/, const AdRequest& /*request*/) {
  Load(native_, nativeLoaded_, OnNativeAdFailedToLoad);
}

void HouseAdNetwork::DeliverNativeAd() {
  // Relies on running from FinishLoad's loaded event, where the slot is known to hold an ad.
  // Emptying it lets the next native load begin.
  const HouseAd ad = *std::exchange(native_.ad, std::nullopt);
  auto native = std::make_shared<NativeAd>(NativeAd{
      .headline = ad.title,
      .body = ad.author,
      .callToAction = ad.CallToAction(),
      .onClicked = WhileAlive([this, ad] { OnCallToAction.Raise(ad); }),
  });
  OnNativeAdLoaded.Raise(native);
}

bool HouseAdNetwork::HandleBackKey() {
  HouseAdView* view = shown_.Get();
  // Only interstitials and videos are recorded in shown_, so a banner does not take the back key.
  if (!view) return false;
  view->HandleBackKey();
  return true;
}

void HouseAdNetwork::LoadBanner(const std::string& /*unitId*/, const AdRequest& /*request*/,
                                EAdPosition position) {
  // Remembered even if the load is refused. It is read when a view is created, so a banner already
  // on screen does not move.
  bannerPosition_ = position;
  Load(banner_, OnBannerLoaded, OnBannerFailedToLoad);
}

void HouseAdNetwork::ShowBanner() {
  // A banner hidden earlier is switched on again and not rebuilt.
  if (HouseAdView* view = bannerView_.Get()) {
    view->gameObject().SetActive(true);
    return;
  }
  if (!banner_.ad) return;
  // The ad is left in the slot, so further banner loads are refused until DestroyBanner empties
  // it.
  bannerView_ = &Present(*banner_.ad, HouseAdView::Kind::Banner);
}

void HouseAdNetwork::HideBanner() {
  if (HouseAdView* view = bannerView_.Get()) view->gameObject().SetActive(false);
}

void HouseAdNetwork::DestroyBanner() {
  if (HouseAdView* view = bannerView_.Get()) view->Close();
  banner_.ad.reset();
}

}  // namespace keystride
