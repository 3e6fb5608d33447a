/*
 * Checks how the song catalogue becomes house ads and how often loads succeed. The catalogue test
 * puts hand-built store and player data into the managers, from which the static CatalogueAds
 * makes its list. The fill rate test builds a network directly, with no ads manager, and repeats
 * load, show and close on a simulated clock.
 */
#include "services/house_ad_network.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/profile_helper.h"
#include "core/store_data_model.h"
#include "core/user_data_model.h"
#include "support/test_world.h"

namespace keystride {
namespace {

std::shared_ptr<SongDataModel> Song(std::string storeID, int starsToUnlock) {
  auto song = std::make_shared<SongDataModel>();
  song->storeID = storeID;
  song->name = "Song " + storeID;
  song->author = "Composer " + storeID;
  song->starsToUnlock = starsToUnlock;
  return song;
}

TEST(HouseAdNetworkTest, AdvertisesTheCatalogueWithPlayForOpenSongsAndUnlockForTheRest) {
  testing::TestWorld world;
  EXPECT_TRUE(HouseAdNetwork::CatalogueAds().empty());  // nothing loaded yet

  auto store = std::make_shared<StoreDataModel>();
  // The value -1 alone decides nothing: "bought" and "shop" both have it, and only the player's
  // list of bought songs tells them apart.
  store->listAllSongs = {Song("free", 0), Song("stars", 5), Song("bought", -1), Song("shop", -1)};
  GameManager::Instance().SetStoreData(store);
  auto profile = std::make_shared<UserDataModel>();
  profile->listBoughtSongs = {"bought"};
  ProfileHelper::Instance().SetRawUserData(profile);

  std::vector<std::string> actions;
  for (const HouseAd& ad : HouseAdNetwork::CatalogueAds()) {
    actions.push_back(ad.storeID + ":" + ad.CallToAction());
  }
  EXPECT_EQ(actions, (std::vector<std::string>{"free:ad_play", "stars:ad_unlock", "bought:ad_play",
                                               "shop:ad_unlock"}));
}

TEST(HouseAdNetworkTest, FillRateDecidesHowManyLoadsFindAnAd) {
  testing::TestWorld world;
  HouseAdNetwork network(world.engine(), {.loadSeconds = 0.1, .retrySeconds = 0.1, .fillRate = 0.5},
                         [] {
                           return std::vector<HouseAd>{{"a", "A", "B", true}};
                         });
  int loaded = 0;
  int failed = 0;
  network.OnInterstitialLoaded.Subscribe([&] { ++loaded; });
  network.OnInterstitialFailedToLoad.Subscribe([&](const std::string&) { ++failed; });
  for (int i = 0; i < 400; ++i) {
    network.LoadInterstitial("unit", {});
    // Just past the 0.1 s load and short of a further 0.1 s retry, so one load settles per round.
    world.StepSeconds(0.12);
    if (network.IsInterstitialLoaded()) network.ShowInterstitial();
    if (HouseAdView* shown = network.shownAd()) shown->Close();
  }
  EXPECT_EQ(loaded + failed, 400);
  // For 400 loads at one half the standard deviation is 0.025, so the tolerance is four of them.
  EXPECT_NEAR(loaded / 400.0, 0.5, 0.1);
}

}  // namespace
}  // namespace keystride
