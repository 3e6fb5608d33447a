/*
 * Checks how AdmobManager loads, retries and shows interstitials, rewarded videos and native ads.
 * A scripted network stands in for the real one: tests raise its events by hand and read its
 * counters of loads and shows. Stepping the world's clock lets the five-second retry delays run
 * out. The request made at the start counts as the first load, so expected totals begin at one.
 */
#include "services/admob_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ads_manager.h"
#include "support/log_capture.h"
#include "support/scripted_ad_network.h"
#include "support/test_world.h"

namespace keystride {
namespace {

using testing::ScriptedNetwork;

class AdmobManagerTest : public ::testing::Test {
 protected:
  AdmobManagerTest() {
    auto owned = std::make_unique<ScriptedNetwork>();
    // Taken before the move, because the facade owns the network afterwards and the tests still
    // need to reach it.
    network = owned.get();
    AdsManager& facade = AdsManager::Instance();
    facade.SetAdNetwork(std::move(owned));
    // A configuration without AdMob: the facade leaves the network to the manager.
    EXPECT_TRUE(facade.ApplyAdConfig("{}"));
    world.Step();
  }

  // Members are initialised in this order, so the world exists before the manager is fetched, and
  // both exist before the constructor body installs the network.
  testing::TestWorld world;
  ScriptedNetwork* network = nullptr;
  AdmobManager& ads = AdmobManager::Instance();
};

// The two kinds whose failure count a successful load resets.
struct ReloadCase {
  const char* kind;
  // Pointers to members let one sequence of steps run for both kinds; they are applied to the
  // network with ->*.
  int ScriptedNetwork::*loads;
  Event<> AdNetwork::*loaded;
  Event<const std::string&> AdNetwork::*failed;
  const char* logged;
};

TEST_F(AdmobManagerTest, AFailedLoadIsRetriedThreeTimesFiveSecondsApartAndASuccessStartsAgain) {
  world.Step();
  EXPECT_EQ(network->initializedWith, ads._appID.ID);
  for (const ReloadCase& c : {
           ReloadCase{"interstitial", &ScriptedNetwork::interstitialLoads,
                      &AdNetwork::OnInterstitialLoaded, &AdNetwork::OnInterstitialFailedToLoad,
                      "Request Interstitial Failed: no fill"},
           ReloadCase{"video", &ScriptedNetwork::videoLoads, &AdNetwork::OnRewardedVideoLoaded,
                      &AdNetwork::OnRewardedVideoFailedToLoad, "Request Video Failed: no fill"},
       }) {
    SCOPED_TRACE(c.kind);
    testing::LogCapture log;
    // A reference, so each check below reads the counter's current value.
    int& loads = network->*c.loads;
    ASSERT_EQ(loads, 1);  // the request of the start
    for (int retry = 1; retry <= 3; ++retry) {
      (network->*c.failed).Raise("no fill");
      // 4.9 s is just short of the delay and 5.1 s just past it. After the first failure the count
      // is therefore still 1, then 2.
      world.StepSeconds(4.9);
      EXPECT_EQ(loads, retry);
      world.StepSeconds(0.2);
      EXPECT_EQ(loads, retry + 1);
    }
    EXPECT_TRUE(log.Has(c.logged));
    (network->*c.failed).Raise("no fill");
    world.StepSeconds(30);
    EXPECT_EQ(loads, 4);  // the fourth failure schedules nothing

    (network->*c.loaded).Raise();
    (network->*c.failed).Raise("no fill");
    world.StepSeconds(5.1);
    // The success set the failure count back to zero, so this failure gets a retry again and the
    // total goes from 4 to 5.
    EXPECT_EQ(loads, 5);
  }
}

TEST_F(AdmobManagerTest, ASuccessfulInterstitialLoadCancelsThePendingRetry) {
  network->OnInterstitialFailedToLoad.Raise("timeout");
  network->OnInterstitialLoaded.Raise();
  // Twice the retry delay: a retry left pending would have raised the count to 2.
  world.StepSeconds(10);
  EXPECT_EQ(network->interstitialLoads, 1);
}

TEST_F(AdmobManagerTest, NativeAdsAreRetriedAtMostThreeTimesInTheProcessWhateverLoadsBetween) {
  testing::LogCapture log;
  auto ad = std::make_shared<NativeAd>(NativeAd{"Moonlight", "Beethoven", "ad_play", {}});
  auto failThenWait = [&] {
    network->OnNativeAdFailedToLoad.Raise("no fill");
    world.StepSeconds(5.1);
  };
  failThenWait();
  EXPECT_EQ(network->nativeLoads, 2);
  network->OnNativeAdLoaded.Raise(ad);
  EXPECT_TRUE(ads.IsNativeLoaded());
  EXPECT_EQ(ads.NativeAds(), ad);
  ads.LoadNewNativeAds();  // a view took it
  EXPECT_FALSE(ads.IsNativeLoaded());
  EXPECT_EQ(network->nativeLoads, 3);
  failThenWait();
  failThenWait();
  // One load at the start, one for the view and three retries make 5. The successful load in
  // between did not give back any retries, so the next failure adds nothing.
  EXPECT_EQ(network->nativeLoads, 5);
  failThenWait();
  EXPECT_EQ(network->nativeLoads, 5);
  EXPECT_TRUE(log.Has("Request Native Ads Failed: no fill"));
}

TEST_F(AdmobManagerTest, AVideoTellsItsCallbackOnceWhetherItRanToItsReward) {
  std::vector<bool> heard;
  auto listen = [&](bool rewarded) { heard.push_back(rewarded); };
  ads.ShowVideo(listen);
  EXPECT_EQ(network->videoShows, 1);
  network->OnRewardedVideoClosed.Raise();  // closed before its end
  ads.ShowVideo(listen);
  network->OnRewarded.Raise();
  network->OnRewardedVideoClosed.Raise();
  network->OnRewardedVideoClosed.Raise();  // a close of nobody's video reaches no callback
  // The first close came without a reward and reports false; the second followed OnRewarded and
  // reports true.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(network->videoLoads, 1 + 3);  // each close asks for the next video at once
}

TEST_F(AdmobManagerTest, AnInterstitialRunsItsCallbackWhenItClosesAndAsksForTheNext) {
  int closed = 0;
  ads.ShowInterstitial([&] { ++closed; });
  ads.ShowInterstitial(nullptr);  // replaces the callback; none is fine
  network->OnInterstitialClosed.Raise();
  ads.ShowInterstitial([&] { ++closed; });
  network->OnInterstitialClosed.Raise();
  EXPECT_EQ(network->interstitialShows, 3);
  // Only the third show's callback ran: the first was replaced by null before any close.
  EXPECT_EQ(closed, 1);
  // One load at the start and one for each of the two closes; showing does not load by itself.
  EXPECT_EQ(network->interstitialLoads, 3);
}

}  // namespace
}  // namespace keystride
