/*
 * Opens the achievement list in a running game world and checks claiming, tabs and debug buttons
 * through what is on screen. Progress is logged through the helper, the screen shows it in rows,
 * and a press on a row's claim button changes the profile's diamonds. The list has to be open
 * before its rows or its controller can be reached.
 */
#include <gtest/gtest.h>

#include "achievements/achievement_helper.h"
#include "core/game_manager.h"
#include "platform/ui/progress_bar.h"
#include "screens/achievement_item_view.h"
#include "screens/achievement_list_scene_controller.h"
#include "screens/achievement_list_view.h"
#include "screens_fixture.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

class AchievementListTest : public testing::ScreensTest {
 protected:
  // The list screen, reached from the menu bar, on the tab of the lasting achievements.
  void OpenList() {
    // An open daily reward pop-up is put away first, as the menu bar is needed next.
    if (TopPopup() == "DailyRewardPopUp") Tap("DailyLater");
    world().Step(30);
    Tap("MenuAchievements");
    ASSERT_TRUE(world().StepUntil([&] { return OnScreen("AchievementListUI"); }, 120));
    world().Step(30);
    Tap("AchTabAll");
  }
  AchievementListSceneController& screen() {
    // The cast holds just while the list is the top screen, so OpenList has to come first.
    return *dynamic_cast<AchievementListSceneController*>(manager().topScreen());
  }
  AchievementItemView& Row(const std::string& id) {
    GameObject* row = Find(id);
    EXPECT_TRUE(row) << id;
    return *row->GetComponent<AchievementItemView>();
  }
  AchievementHelper& helper() { return AchievementHelper::Instance(); }
  // Presses the middle of the button through the input.
  void Press(Button& button) {
    ASSERT_TRUE(button.gameObject().activeInHierarchy());
    // WorldRect is in canvas units with the origin in the middle of the 1080 × 1920 screen, hence
    // the offsets of 540 and 960 below.
    const Vector2 centre = UIRect::Of(button.gameObject()).WorldRect().center();
    input_->Tap(1, {540 + centre.x, 960 + centre.y});
    world().Step(2);
  }
};

TEST_F(AchievementListTest, AnUnlockedAchievementIsClaimedOnceForItsReward) {
  Launch();
  helper().LogAchievement("numTurnPlayed", 1);   // "first_run": 2 diamonds
  helper().LogAchievement("totalNoteHit", 100);  // "notes_500" a fifth of the way
  OpenList();
  EXPECT_EQ(screen().currentTab(), 1);
  EXPECT_TRUE(Row("first_run").isClaimable());
  EXPECT_FALSE(Row("notes_500").isClaimable());
  EXPECT_FLOAT_EQ(Row("notes_500").progress().value, 0.2f);
  EXPECT_TRUE(Row("notes_500").progress().gameObject().activeSelf());

  const int diamonds = profile().CurrentDiamond();
  Press(Row("first_run").claimButton());
  EXPECT_EQ(profile().CurrentDiamond(), diamonds + 2);
  EXPECT_FALSE(Row("first_run").isClaimable());
  EXPECT_TRUE(Row("first_run").Model()->isClaimed);
  // A second claim, however it comes, gives nothing.
  helper().ClaimAchievement(Row("first_run").Model(),
                            [&](const auto& rewards) { helper().GiveRewards(rewards); });
  EXPECT_EQ(profile().CurrentDiamond(), diamonds + 2);
}

TEST_F(AchievementListTest, TheDailyTabListsTheDailyAchievementsAndComesBackAsLeft) {
  Launch();
  OpenList();
  for (const auto& record : screen().view(1).records()) EXPECT_EQ(record->tag, "") << record->ID;
  Tap("AchTabDaily");
  EXPECT_EQ(screen().currentTab(), 0);
  const auto& daily = screen().view(0).records();
  ASSERT_FALSE(daily.empty());
  for (const auto& record : daily) EXPECT_EQ(record->tag, "daily") << record->ID;
  EXPECT_TRUE(Find(daily.front()->ID));
  EXPECT_FALSE(Find("first_run"));  // the other tab is hidden

  // Leaving for the home screen and returning must keep the chosen tab, 0 for daily, instead of
  // going back to 1.
  Tap("MenuHome");
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 120));
  Tap("MenuAchievements");
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("AchievementListUI"); }, 120));
  EXPECT_EQ(screen().currentTab(), 0);
}

TEST_F(AchievementListTest, DebugCommandsShowOnlyWithTheFlagAndChangeTheEngine) {
  Launch();
  OpenList();
  EXPECT_FALSE(Find("GMUnlock runs_50"));

  // The first world is torn down before the second is opened, and the flag is set on the new
  // manager before the home screen is waited for, so that it is in place when the list opens.
  world_.reset();
  OpenWorld();
  GameManager::Instance().debugCommands = true;
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 1200));
  world().Step(2);  // the daily gift opens
  OpenList();
  testing::LogCapture log;
  GameObject& row = Row("runs_50").gameObject();
  // The debug buttons are direct children of their row and are found by name; a name without a
  // match presses nothing, which the log checks below would then show.
  auto press = [&](const std::string& name) {
    for (Transform* child : row.transform().children()) {
      if (child->gameObject().name() == name) Press(*child->gameObject().GetComponent<Button>());
    }
  };
  press("GMIncrease runs_50");
  EXPECT_TRUE(log.Has("Achievement increased"));
  EXPECT_EQ(helper().AchievementManager().GetPropertyValue("numTurnPlayed"), 1);
  press("GMUnlock runs_50");
  EXPECT_TRUE(log.Has("Achievement unlocked"));
  EXPECT_TRUE(Row("runs_50").isClaimable());
}

}  // namespace
}  // namespace keystride
