/*
 * Opens the lives popup over the home screen with a chosen number of diamonds, buys packs by
 * tapping them, and compares lives, diamonds and the popup's own counter. OpenWith() must run
 * first in each test, and again after the world is dropped. Configuration and balance are put in
 * place before the popup opens, because its packs are built from them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/game_manager.h"
#include "core/lives_manager.h"
#include "screens/lives_exchange_item.h"
#include "screens/lives_pop_up_controller.h"
#include "screens_fixture.h"

namespace keystride {
namespace {

class LivesPopupTest : public testing::ScreensTest {
 protected:
  // The home screen without its daily gift, then the lives popup with that many diamonds.
  void OpenWith(int diamonds, const std::function<void(GameConfigModel&)>& configure = {}) {
    Launch();
    if (configure) configure(*GameManager::Instance().GameConfigs());
    // The gift is put off and not taken, so it adds nothing to the profile. It has to be gone
    // before the lives popup is opened.
    if (TopPopup() == "DailyRewardPopUp") Tap("DailyLater");
    world().Step(30);
    profile().SetCurrentDiamond(diamonds);
    LivesManager::Instance().SuggestRechargeLives();
    world().Step(30);
    ASSERT_EQ(TopPopup(), "LivesPopup");
  }
  // Valid only while the lives popup is on top; under a message box the cast would give null.
  LivesPopUpController& popup() {
    return *dynamic_cast<LivesPopUpController*>(manager().topPopup());
  }
  void Buy(const std::string& pack) {
    Tap(pack);  // the pack's one button
    world().Step(5);
  }
};

TEST_F(LivesPopupTest, APackIsBoughtForItsPriceAndShortDiamondsBuyNothing) {
  OpenWith(30);
  const int lives = profile().CurrentLife();
  EXPECT_EQ(MenuValue("CurrentLives"), std::to_string(lives));
  Buy("LivesPack0");  // 5 lives for 25
  EXPECT_EQ(profile().CurrentLife(), lives + 5);
  EXPECT_EQ(profile().CurrentDiamond(), 5);
  EXPECT_EQ(MenuValue("CurrentLives"), std::to_string(lives + 5));
  EXPECT_EQ(TopPopup(), "LivesPopup");  // it stays open

  Buy("LivesPack1");  // 10 lives for 45
  EXPECT_EQ(profile().CurrentLife(), lives + 5);
  EXPECT_EQ(profile().CurrentDiamond(), 5);
  EXPECT_EQ(TopPopup(), "MessageBoxPopup");
  // The pack costs 45 and 5 diamonds are left, so the message has to name the 40 that are missing.
  EXPECT_NE(MenuValue("Message").find("40"), std::string::npos) << MenuValue("Message");
}

TEST_F(LivesPopupTest, ExactlyThePriceLeavesNoneAndTwoPurchasesBothCount) {
  // Twice the price of 25, so the second purchase meets the balance exactly.
  OpenWith(50);
  const int lives = profile().CurrentLife();
  Buy("LivesPack0");
  Buy("LivesPack0");
  EXPECT_EQ(profile().CurrentDiamond(), 0);
  EXPECT_EQ(profile().CurrentLife(), lives + 10);
  EXPECT_EQ(MenuValue("CurrentLives"), std::to_string(lives + 10));
}

TEST_F(LivesPopupTest, PacksComeFromTheConfigurationAndOnesWithoutAPriceAreNotSold) {
  OpenWith(100, [](GameConfigModel& configs) {
    configs.lives_exchange_values = {1, 2, 3};
    configs.lives_exchange_prices = {4, 5};
  });
  const auto& packs = popup().packs();
  // The popup has four places whatever the configuration holds. The third pack has a value but no
  // price and the fourth has neither, so both are hidden.
  ASSERT_EQ(packs.size(), 4u);
  EXPECT_EQ(packs[1]->LiveValue, 2);
  EXPECT_EQ(packs[1]->Price, 5);
  EXPECT_FALSE(packs[2]->gameObject().activeSelf());
  EXPECT_FALSE(packs[3]->gameObject().activeSelf());

  // With no packs configured the built-in ones are sold, and kept in the configuration.
  world_.reset();
  // Clearing the values is enough to bring in the built-in packs. The prices are checked too,
  // because value and price are matched by index.
  OpenWith(100, [](GameConfigModel& configs) { configs.lives_exchange_values.clear(); });
  EXPECT_EQ(popup().packs()[3]->LiveValue, 60);
  EXPECT_EQ(popup().packs()[3]->Price, 200);
  EXPECT_EQ(GameManager::Instance().GameConfigs()->lives_exchange_prices,
            LivesPopUpController::DEFAULT_PRICES);
}

}  // namespace
}  // namespace keystride
