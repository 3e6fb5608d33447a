/*
 * Drives AdsManager over a HouseAdNetwork on a simulated clock and checks which ads are ready,
 * shown and announced. A test usually calls Wire first, to hand the manager its network, then
 * Configure, which applies a JSON configuration and steps one second so that loads can finish; ads
 * are asked for after that. The manager's static events are counted by Announced, which lives in
 * the fixture beside the world. Tests with several cases build a further TestWorld for each case
 * and ask for the instance again inside it. The download tests at the end skip Configure and let
 * the manager fetch its configuration over HTTP.
 */
#include "services/ads_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "services/house_ad_network.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// Two requests make one interstitial: the first only counts, the second may show. Of the ids in
// the orders only 2 leads to the wired network, so a search of [5, 2, 6] passes 5 and stops at 2.
constexpr const char* kConfig = R"({
  "isEnableAds": true,
  "rewardAdOrder": [5, 2, 6],
  "interstitialAdsOrder": [2, 5],
  "timesEventShowInterstitial": 2,
  "admobConfig": {"enableAd": true}
})";

// Handed to a network as a function that it calls for its ads. With two songs a test cannot count
// on which one is shown, so it reads the song from the shown ad.
std::vector<HouseAd> TwoSongs() {
  return {{"song-a", "Morning Waltz", "Keystride", true},
          {"song-b", "Night Etude", "Keystride", false}};
}

// An SDK that breaks while showing.
class BrokenNetwork : public HouseAdNetwork {
 public:
  using HouseAdNetwork::HouseAdNetwork;
  // Only the show call throws. Loading and readiness stay those of the base class, so the manager
  // gets as far as showing before it meets the failure.
  void ShowRewardedVideo() override { throw std::runtime_error("video surface lost"); }
};

// Counts what the facade announces.
struct Announced {
  // The events are static and outlive a test, while the handlers hold this object's address, so
  // they have to be gone before it is destroyed.
  Announced() {
    AdsManager::OnRewardedAdCompleted.Subscribe([this](auto) { ++completed; });
    AdsManager::OnRewardedAdSkiped.Subscribe([this](auto) { ++skipped; });
    AdsManager::OnRewardedAdFailed.Subscribe([this](auto) { ++rewardFailed; });
    AdsManager::OnInterstitialAdClosed.Subscribe([this](auto) { ++interstitialClosed; });
    AdsManager::OnInterstitialAdFailed.Subscribe([this](auto) { ++interstitialFailed; });
  }
  // Clear takes no handle, so it also drops handlers that a test added to these events itself.
  ~Announced() {
    AdsManager::OnRewardedAdCompleted.Clear();
    AdsManager::OnRewardedAdSkiped.Clear();
    AdsManager::OnRewardedAdFailed.Clear();
    AdsManager::OnInterstitialAdClosed.Clear();
    AdsManager::OnInterstitialAdFailed.Clear();
  }
  int completed = 0;
  int skipped = 0;
  int rewardFailed = 0;
  int interstitialClosed = 0;
  int interstitialFailed = 0;
};

class AdsManagerTest : public ::testing::Test {
 protected:
  template <class Network = HouseAdNetwork>
  Network& Wire(HouseAdNetwork::Settings settings = {}) {
    // The reference is taken before ownership moves to the manager, so it is good only as long as
    // the manager keeps this network. Network needs the same constructor as HouseAdNetwork, which
    // is why BrokenNetwork inherits it.
    auto network = std::make_unique<Network>(world.engine(), settings, TwoSongs);
    Network& ref = *network;
    ads.SetAdNetwork(std::move(network));
    // Set explicitly because the language decides whether AdMob interstitials are allowed at all.
    ads.systemLanguage = "English";
    return ref;
  }
  // Installs a configuration and lets the network load its ads.
  void Configure(const std::string& text = kConfig) {
    // A fatal assertion leaves only this helper. The calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(ads.ApplyAdConfig(text));
    world.StepSeconds(1);
  }
  // The cast is unchecked and relies on Wire having installed a HouseAdNetwork or a class derived
  // from it.
  HouseAdNetwork& house() { return static_cast<HouseAdNetwork&>(*ads.adNetwork()); }

  // Members are built in this order, so the world exists when Instance() is asked for, and
  // announced is destroyed before the world.
  testing::TestWorld world;
  AdsManager& ads = AdsManager::Instance();
  Announced announced;
};

TEST_F(AdsManagerTest, WithNoConfigurationNothingIsReadyOrShown) {
  Wire();
  EXPECT_FALSE(ads.IsEnalbleAds());
  EXPECT_FALSE(ads.IsRewardAdsReady());
  EXPECT_FALSE(ads.IsInterstitialAdsReady());
  EXPECT_FALSE(ads.ShowRewardAds());
  EXPECT_FALSE(ads.ShowInterstitialAds());
  // Asked a second time because a single refusal could also come from the request count.
  EXPECT_FALSE(ads.ShowInterstitialAds());
  EXPECT_EQ(house().shownAd(), nullptr);
}

TEST_F(AdsManagerTest, EverySecondInterstitialRequestShowsOneAndAMissedShowTriesAgain) {
  HouseAdNetwork& network = Wire({.fillRate = 0});
  Configure();
  EXPECT_FALSE(ads.IsInterstitialAdsReady());
  EXPECT_FALSE(ads.ShowInterstitialAds());  // the first of two
  EXPECT_FALSE(ads.ShowInterstitialAds());  // its turn, but nothing is loaded
  // A turn that finds nothing loaded leaves the count at 2 instead of starting over, so the next
  // request is due at once.
  EXPECT_EQ(ads.countEventShowInterstitial, 2);

  // The running network takes the new rate and retries by itself; no load is requested here.
  network.settings().fillRate = 1;
  ASSERT_TRUE(world.StepUntil([&] { return network.IsInterstitialLoaded(); }));
  EXPECT_TRUE(ads.IsInterstitialAdsReady());
  EXPECT_TRUE(ads.ShowInterstitialAds());
  EXPECT_EQ(ads.countEventShowInterstitial, 0);
  ASSERT_NE(network.shownAd(), nullptr);
  EXPECT_FALSE(ads.ShowRewardAds());  // one full-screen ad at a time

  network.shownAd()->Close();
  EXPECT_EQ(announced.interstitialClosed, 1);
  world.StepSeconds(1);  // the next one loads at once
  // Readiness includes the turn. An ad has loaded, but the count is back at 0 and two requests are
  // needed, so the answer is no until the first request has been counted.
  EXPECT_FALSE(ads.IsInterstitialAdsReady());
  EXPECT_FALSE(ads.ShowInterstitialAds());
  EXPECT_TRUE(ads.ShowInterstitialAds());
}

TEST_F(AdsManagerTest, TheMasterSwitchKeepsInterstitialsOffAndEnableAdTheWiredNetwork) {
  Wire();
  Configure(R"({"isEnableAds": false, "admobConfig": {"enableAd": true}})");
  EXPECT_FALSE(ads.IsEnalbleAds());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(ads.ShowInterstitialAds());
  EXPECT_TRUE(ads.IsRewardAdsReady());  // the switch is for interstitials only

  // Applied with no step in between, so the ad loaded under the first configuration is still held
  // and the refusals come from the new settings.
  ASSERT_TRUE(ads.ApplyAdConfig(R"({"isEnableAds": true, "admobConfig": {"enableAd": false}})"));
  EXPECT_FALSE(ads.IsRewardAdsReady());  // the wired network is off, though it holds an ad
  EXPECT_FALSE(ads.ShowRewardAds());
}

TEST_F(AdsManagerTest, TheFirstReadyNetworkOfTheOrderShows) {
  // What matters is whether 2 is in the order, not where. An empty order shows nothing, which
  // differs from leaving the order out: other tests omit both orders and still get ads.
  struct Case {
    std::string rewardOrder;
    std::string interstitialOrder;
    bool shows;
  };
  const Case cases[] = {
      {"[5, 2, 6]", "[8, 5, 2]", true},  // the unwired networks before it answer no
      {"[2]", "[2]", true},
      {"[6, 5, 1]", "[5, 8, 1]", false},  // no wired network in the order
      {"[]", "[]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rewardOrder);
    testing::TestWorld caseWorld;
    AdsManager& manager = AdsManager::Instance();
    manager.SetAdNetwork(
        std::make_unique<HouseAdNetwork>(caseWorld.engine(), HouseAdNetwork::Settings{}, TwoSongs));
    manager.systemLanguage = "English";
    // With one request per show the count cannot hide the result, so the first request already
    // tells whether the order reached a network.
    ASSERT_TRUE(manager.ApplyAdConfig(
        R"({"isEnableAds": true, "timesEventShowInterstitial": 1, "admobConfig": {"enableAd": true},
            "rewardAdOrder": )" +
        c.rewardOrder + R"(, "interstitialAdsOrder": )" + c.interstitialOrder + "}"));
    caseWorld.StepSeconds(1);
    EXPECT_EQ(manager.IsRewardAdsReady(), c.shows);
    EXPECT_EQ(manager.IsInterstitialAdsReady(), c.shows);
    // Asked last, because an ad on screen would affect what can be shown after it.
    EXPECT_EQ(manager.ShowInterstitialAds(), c.shows);
  }
}

TEST_F(AdsManagerTest, AWatchedVideoPaysOnceAndAClosedOneIsOnlyASkip) {
  HouseAdNetwork& network = Wire({.videoSeconds = 5});
  Configure();
  ASSERT_TRUE(ads.ShowRewardAds());
  HouseAdView* video = network.shownAd();
  ASSERT_NE(video, nullptr);
  // The video lasts 5 s: at 4.5 s nothing is paid yet, at 5.5 s the end has been passed once.
  world.StepSeconds(4.5);
  EXPECT_EQ(announced.completed, 0);
  world.StepSeconds(1);
  EXPECT_TRUE(video->isCompleted());
  EXPECT_EQ(announced.completed, 1);
  video->Close();
  EXPECT_EQ(announced.completed, 1);
  EXPECT_EQ(announced.skipped, 0);

  world.StepSeconds(1);
  ASSERT_TRUE(ads.IsRewardAdsReady());
  ASSERT_TRUE(ads.ShowRewardAds());
  world.StepSeconds(4);
  network.shownAd()->Close();
  // The video was closed after 4 of its 5 seconds. Two more seconds pass the point where it would
  // have ended, so a timer still running would pay here.
  world.StepSeconds(2);
  EXPECT_EQ(announced.completed, 1);
  EXPECT_EQ(announced.skipped, 1);
}

TEST_F(AdsManagerTest, AVideoTheScreensShowOnTheSharedNetworkIsNotAnnounced) {
  HouseAdNetwork& network = Wire({.videoSeconds = 5});
  Configure();
  network.ShowRewardedVideo();  // as the screens' own ads do, paying it themselves
  world.StepSeconds(6);
  ASSERT_TRUE(network.shownAd()->isCompleted());
  network.shownAd()->Close();
  world.StepSeconds(1);
  // The first video ran to its end; this one is closed at once, which would count as a skip had
  // the manager shown it.
  network.ShowRewardedVideo();
  network.shownAd()->Close();
  EXPECT_EQ(announced.completed, 0);
  EXPECT_EQ(announced.skipped, 0);
}

TEST_F(AdsManagerTest, ACallToActionClosesTheAdAndNamesItsSong) {
  HouseAdNetwork& network = Wire();
  std::vector<std::string> opened;
  network.OnCallToAction.Subscribe([&](const HouseAd& ad) { opened.push_back(ad.storeID); });
  Configure(R"({"isEnableAds": true, "timesEventShowInterstitial": 1,
                "admobConfig": {"enableAd": true}})");
  ASSERT_TRUE(ads.ShowInterstitialAds());
  // Copied before the click, since the click closes the ad and the view is gone one step later.
  const std::string song = network.shownAd()->ad.storeID;
  network.shownAd()->callToAction->Click();
  EXPECT_EQ(opened, std::vector<std::string>{song});
  EXPECT_EQ(announced.interstitialClosed, 1);
  // The close is announced during the click, but the view goes away only with the next step.
  world.Step();
  EXPECT_EQ(network.shownAd(), nullptr);
}

TEST_F(AdsManagerTest, FailedLoadsAreAnnouncedAndLeaveNothingToShow) {
  Wire({.failEveryLoad = true});
  Configure();
  // A lower bound, because the network may retry a failed load within the second that Configure
  // steps.
  EXPECT_GE(announced.rewardFailed, 1);
  EXPECT_GE(announced.interstitialFailed, 1);
  EXPECT_FALSE(ads.IsRewardAdsReady());
  EXPECT_FALSE(ads.ShowRewardAds());
  EXPECT_FALSE(ads.ShowInterstitialAds());
  EXPECT_FALSE(ads.ShowInterstitialAds());
  EXPECT_EQ(house().shownAd(), nullptr);
}

TEST_F(AdsManagerTest, ChineseDevicesGetNoAdMobInterstitialsButStillRewardedVideos) {
  for (const char* language : {"Chinese", "ChineseSimplified", "ChineseTraditional"}) {
    SCOPED_TRACE(language);
    testing::TestWorld caseWorld;
    AdsManager& manager = AdsManager::Instance();
    manager.SetAdNetwork(
        std::make_unique<HouseAdNetwork>(caseWorld.engine(), HouseAdNetwork::Settings{}, TwoSongs));
    manager.systemLanguage = language;
    ASSERT_TRUE(manager.ApplyAdConfig(kConfig));
    caseWorld.StepSeconds(1);
    // This request only counts. The readiness check and the request after it fall on the turn,
    // where an English device would get an ad; with 2 barred, nothing in the order [2, 5] can
    // show.
    EXPECT_FALSE(manager.ShowInterstitialAds());
    EXPECT_FALSE(manager.IsInterstitialAdsReady());
    EXPECT_FALSE(manager.ShowInterstitialAds());
    EXPECT_TRUE(manager.IsRewardAdsReady());
    EXPECT_TRUE(manager.ShowRewardAds());
  }
}

TEST_F(AdsManagerTest, AFailingOperationIsLoggedAndAnswersFalse) {
  Wire<BrokenNetwork>();
  Configure();
  testing::LogCapture log;
  EXPECT_FALSE(ads.ShowRewardAds());
  // The logged line is the operation's name, then " ex:", then the text of the exception.
  EXPECT_TRUE(log.Has("ShowRewardAds ex:video surface lost"));
}

TEST_F(AdsManagerTest, ABannerIsPolledOncePerSecondAtMostTenTimes) {
  HouseAdNetwork& network = Wire({.loadSeconds = 2.5});
  Configure(R"({"isShowBannerAd": true, "admobConfig": {"enableAd": true}})");
  EXPECT_EQ(network.bannerView(), nullptr);
  // Configure has already stepped 1 s, so this ends at 3.5 s. The polls at about 1 and 2 s find
  // nothing and the one at 3 s shows the banner.
  world.StepSeconds(2.5);  // loaded after 2.5 s, shown at the third poll
  ASSERT_NE(network.bannerView(), nullptr);
  EXPECT_EQ(ads.countCheckBannerAds, 3);
  // Hiding keeps the view and only deactivates its object, whereas destroying removes it by the
  // next step.
  EXPECT_TRUE(ads.HideBannerAds());
  EXPECT_FALSE(network.bannerView()->gameObject().activeSelf());
  EXPECT_TRUE(ads.DestroyBannerAds());
  world.Step();
  EXPECT_EQ(network.bannerView(), nullptr);

  testing::TestWorld failing;
  AdsManager& manager = AdsManager::Instance();
  auto made = std::make_unique<HouseAdNetwork>(
      failing.engine(), HouseAdNetwork::Settings{.failEveryLoad = true}, TwoSongs);
  HouseAdNetwork& broken = *made;
  manager.SetAdNetwork(std::move(made));
  ASSERT_TRUE(
      manager.ApplyAdConfig(R"({"isShowBannerAd": true, "admobConfig": {"enableAd": true}})"));
  failing.StepSeconds(20);
  // Polling comes to rest one above the limit. The 20 s stepped are about twice what the polls
  // need, so a count that went on would be seen.
  EXPECT_EQ(manager.countCheckBannerAds, AdsManager::MAX_BANNER_CHECKS + 1);
  EXPECT_EQ(broken.bannerView(), nullptr);
}

// The configuration download against a real server on the loopback.
class AdConfigDownloadTest : public AdsManagerTest {
 protected:
  // Starts the manager on `url` and waits until a configuration is in place.
  void LoadFrom(const std::string& url) {
    Wire();
    // Set before the first step, so the manager begins with this address.
    ads.urlFileDataSetting = url;
    ASSERT_TRUE(world.StepUntilReal([&] { return ads.adConfigData != nullptr; }));
  }
  testing::HttpTestServer server;
  // A member, so it is already capturing when LoadFrom starts the download.
  testing::LogCapture log;
};

TEST_F(AdConfigDownloadTest, ADownloadedConfigurationIsUsed) {
  server.Serve("/ads.json", 200, R"({"isEnableAds": true, "timesEventShowInterstitial": 5})");
  LoadFrom(server.Url("/ads.json"));
  // The shipped configuration has 2 here, so a 5 can only come from the server.
  EXPECT_EQ(ads.adConfigData->timesEventShowInterstitial, 5);
  EXPECT_FALSE(log.HasContaining("using the shipped one"));
}

TEST_F(AdConfigDownloadTest, AnAddressThatFailsFallsBackToTheShippedConfiguration) {
  // The error page has a body that parses as JSON, so the status alone must reject it. The other
  // two arrive with status 200 and must be rejected for their text.
  server.Serve("/error.json", 500, "{}");
  server.Serve("/garbage.json", 200, "<html>not a record</html>");
  server.Serve("/empty.json", 200, "");
  // Nothing listens on the port of the first address, so there the connection itself fails.
  const std::string urls[] = {
      "http://127.0.0.1:" + std::to_string(testing::HttpTestServer::UnusedPort()) + "/ads.json",
      server.Url("/error.json"), server.Url("/garbage.json"), server.Url("/empty.json")};
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    testing::TestWorld caseWorld;
    testing::LogCapture caseLog;
    AdsManager& manager = AdsManager::Instance();
    manager.urlFileDataSetting = url;
    ASSERT_TRUE(caseWorld.StepUntilReal([&] { return manager.adConfigData != nullptr; }));
    EXPECT_TRUE(caseLog.HasContaining("using the shipped one"));
    // The shipped configuration: ads on, every second interstitial, AdMob enabled.
    EXPECT_TRUE(manager.IsEnalbleAds());
    EXPECT_EQ(manager.adConfigData->timesEventShowInterstitial, 2);
    ASSERT_TRUE(manager.adConfigData->admobConfig);
    EXPECT_TRUE(manager.adConfigData->admobConfig->enableAd);
  }
}

}  // namespace
}  // namespace keystride
