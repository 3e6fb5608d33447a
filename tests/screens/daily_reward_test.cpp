/*
 * Checks the daily reward at two levels. The first tests hand DailyRewardCheck a stored text and a
 * fixed date and look only at the decision, with no game running. The others start the whole game
 * on a clock they set, so a claim in one start has to reach the next through the stored
 * "DailyReward" setting. That text holds the date of the last claim and the zero-based day
 * claimed, and the popup, the payout and the reset of the daily achievement counters are all
 * checked against it.
 */
#include <gtest/gtest.h>

#include "achievements/achievement_helper.h"
#include "core/game_manager.h"
#include "platform/io/settings.h"
#include "screens/daily_reward_check.h"
#include "screens/daily_reward_item_view.h"
#include "screens/daily_reward_pop_up.h"
#include "screens_fixture.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

using namespace std::chrono;
using Outcome = DailyRewardCheck::Outcome;
using testing::LogCapture;

constexpr int64_t kNoon = 1767268800000;  // 2026-01-01 12:00 UTC
// One day in milliseconds, the unit of SetUtcMillis. Adding whole multiples to kNoon keeps the
// time at noon, well away from midnight on both sides.
constexpr int64_t kDay = 86'400'000;

TEST(DailyRewardCheckTest, TheStreakAdvancesOnTheNextDayAndRestartsAfterAMissedOne) {
  const DailyRewardCheck::Date today = 2026y / January / 1d;
  struct Case {
    const char* name;
    const char* stored;
    Outcome outcome;
    const char* offer;
  };
  // The number after the underscore is the day last claimed. Claimed yesterday, it goes up by one:
  // "2025-12-31_0" gives 0 + 1 = 1. The table has seven days, 0 to 6, so 6 + 1 falls outside it
  // and the streak starts again at 0, as it does for a stored 12. Where nothing is offered, the
  // offer text is empty.
  const Case cases[] = {
      {"first start", "", Outcome::Offer, "2026-01-01_0"},
      {"claimed today", "2026-01-01_3", Outcome::AlreadyClaimed, ""},
      {"next day, across the year", "2025-12-31_0", Outcome::Offer, "2026-01-01_1"},
      {"one day skipped", "2025-12-30_4", Outcome::Offer, "2026-01-01_0"},
      {"long gap", "2025-11-02_2", Outcome::Offer, "2026-01-01_0"},
      {"after the table's last day", "2025-12-31_6", Outcome::Offer, "2026-01-01_0"},
      {"past the table", "2025-12-31_12", Outcome::Offer, "2026-01-01_0"},
      {"clock set back", "2026-01-02_1", Outcome::ClockBack, ""},
  };
  for (const Case& c : cases) {
    const auto decision = DailyRewardCheck::Decide(c.stored, today);
    EXPECT_EQ(decision.outcome, c.outcome) << c.name;
    EXPECT_EQ(decision.offer, c.offer) << c.name;
  }
}

TEST(DailyRewardCheckTest, AStoredTextThatDoesNotReadIsAFirstStartWithAWarning) {
  // The day after 2026-02-28, so a text of that date wrongly accepted with index 1 would offer
  // index 2 and not the expected 0.
  const DailyRewardCheck::Date today = 2026y / March / 1d;
  // The culture-dependent form of older versions, damage, and dates that do not exist.
  for (const char* stored :
       {"12/31/2025 11:59:00 PM_2", "2026-02-29_1", "2026-02-28", "2026-2-28_1", "2026-02-28_",
        "2026-02-28_-1", "2026-02-28_x", "_", "garbage"}) {
    // A new capture for each text, so that a warning from an earlier one cannot satisfy the check.
    // The warning matters: "2026-02-28_-1" read as a number would also lead to -1 + 1 = 0, and the
    // offer alone would not show the difference.
    LogCapture log;
    const auto decision = DailyRewardCheck::Decide(stored, today);
    EXPECT_EQ(decision.outcome, Outcome::Offer) << stored;
    EXPECT_EQ(decision.offer, "2026-03-01_0") << stored;
    EXPECT_TRUE(log.HasContaining("Unreadable daily reward")) << stored;
  }
  EXPECT_EQ(DailyRewardCheck::Parse("2024-02-29_6")->day, 6);  // a leap day reads
}

class DailyRewardTest : public testing::ScreensTest {
 protected:
  // Opens the game with the wall clock at `millis` and steps until the home screen shows.
  void LaunchAt(int64_t millis) {
    // The old game has to be gone before the next one opens. What it saved stays, which is how the
    // tests carry a claim from one start to the next.
    world_.reset();
    OpenWorld();
    // Set before the first step, so the check made on the way to the home screen already sees this
    // time.
    world().clock().SetUtcMillis(millis);
    ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 1200));
    world().Step(30);  // the popup grows in
  }
  // Null when no popup or a different one is on top, so ASSERT_TRUE(Popup()) also proves which
  // popup is showing.
  DailyRewardPopUp* Popup() {
    return TopPopup() == "DailyRewardPopUp" ? dynamic_cast<DailyRewardPopUp*>(manager().topPopup())
                                            : nullptr;
  }
  // Reads through Popup() without a null check, so assert first that the popup is open.
  std::vector<DailyRewardType> Types() {
    std::vector<DailyRewardType> types;
    for (const DailyRewardItemView* day : Popup()->days()) types.push_back(day->type());
    return types;
  }
  Settings& settings() { return engine().Service<Settings>(); }
  // The ".daily" counter starts over with a new day, while plain "numTurnPlayed" keeps its total.
  // One LogAchievement call raises both.
  int DailyRuns() {
    return AchievementHelper::Instance().AchievementManager().GetPropertyValue(
        "numTurnPlayed.daily");
  }
};

TEST_F(DailyRewardTest, ClaimingPaysTheDayAndTheNextDayOffersTheNextOne) {
  using T = DailyRewardType;
  LaunchAt(kNoon);
  ASSERT_TRUE(Popup());
  EXPECT_EQ(Types(), std::vector<T>({T::Claimable, T::Unclaimable, T::Unclaimable, T::Unclaimable,
                                     T::Unclaimable, T::Unclaimable, T::Unclaimable}));
  // Day 4 of the built-in table has lives only.
  const DailyRewardItemView& fourth = *Popup()->days()[3];
  EXPECT_EQ(fourth.DiamondReward, 0);
  EXPECT_EQ(fourth.LiveReward, 3);

  const int diamonds = profile().CurrentDiamond();
  Tap("DailyClaim");
  world().Step(30);
  EXPECT_EQ(profile().CurrentDiamond(), diamonds + 5);
  EXPECT_EQ(TopPopup(), "");
  // The claim stores today's date with the index of the day paid, here 0 for the first.
  EXPECT_EQ(settings().GetString("DailyReward"),
            DailyRewardCheck::Format(DailyRewardCheck::Today(engine())) + "_0");
  EXPECT_EQ(MenuValue("MenuDiamonds"), std::to_string(diamonds + 5));

  LaunchAt(kNoon + kDay / 3);  // the same day: nothing more
  EXPECT_EQ(TopPopup(), "");

  LaunchAt(kNoon + kDay);
  ASSERT_TRUE(Popup());
  // Yesterday's stored index 0 plus one. The day before it now shows as claimed.
  EXPECT_EQ(Popup()->dayIndex(), 1);
  EXPECT_EQ(Types(), std::vector<T>({T::Claimed, T::Claimable, T::Unclaimable, T::Unclaimable,
                                     T::Unclaimable, T::Unclaimable, T::Unclaimable}));
  // Closed without claiming: the same offer at the next start of the day.
  Tap("DailyLater");
  world().Step(30);
  EXPECT_EQ(TopPopup(), "");
  // One second later on the same day. Closing the popup stored no claim, so the last claim is
  // still yesterday's and the index is 1 again.
  LaunchAt(kNoon + kDay + 1000);
  ASSERT_TRUE(Popup());
  EXPECT_EQ(Popup()->dayIndex(), 1);

  LaunchAt(kNoon + 3 * kDay);  // a day missed since the last claim
  ASSERT_TRUE(Popup());
  EXPECT_EQ(Popup()->dayIndex(), 0);
}

// A game left running over midnight: the next day's gift and reset come without a restart.
TEST_F(DailyRewardTest, ANewDayIsCheckedOnReturnFromTheBackgroundAndWhenHomeShowsAgain) {
  LaunchAt(kNoon);
  Tap("DailyClaim");
  world().Step(30);
  // Gives the daily counter something to lose, so that the 0 expected after midnight proves a
  // reset.
  AchievementHelper::Instance().LogAchievement("numTurnPlayed", 2);
  engine().SetApplicationPaused(true);
  engine().SetApplicationPaused(false);
  world().Step(30);
  EXPECT_EQ(TopPopup(), "");  // the same day: nothing

  // Only the clock moves here; the game keeps running, and the return from the background has to
  // notice the new date.
  world().clock().SetUtcMillis(kNoon + kDay);
  engine().SetApplicationPaused(true);
  engine().SetApplicationPaused(false);
  world().Step(30);
  ASSERT_TRUE(Popup());
  EXPECT_EQ(Popup()->dayIndex(), 1);
  EXPECT_EQ(DailyRuns(), 0);
  Tap("DailyLater");
  world().Step(30);

  // Past the next midnight on another screen; home shows again.
  scenes().OpenScene(Scenes::SongList, {}, false);
  world().Step(30);
  world().clock().SetUtcMillis(kNoon + 2 * kDay);
  EXPECT_EQ(TopPopup(), "");
  scenes().OpenScene(Scenes::HomeUI, {}, false);
  world().Step(30);
  ASSERT_TRUE(Popup());
  // The last claim was on January 1 and it is now January 3, so the streak is broken and starts at
  // 0.
  EXPECT_EQ(Popup()->dayIndex(), 0);  // yesterday's gift was not taken
}

TEST_F(DailyRewardTest, ConfiguredTablesFillTheDaysTheyReach) {
  LaunchAt(kNoon);
  ASSERT_TRUE(Popup());
  auto& configs = *GameManager::Instance().GameConfigs();
  // Ten entries for seven days: the first seven are used, so days[6] gets 7, and 8 to 10 are left
  // over.
  configs.dailyrewardDiamonds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  configs.dailyrewardLives = {};  // empty: the built-in lives
  // The popup was filled at launch, before the tables changed, so it has to be filled again.
  Popup()->InitUI();
  const auto& days = Popup()->days();
  ASSERT_EQ(days.size(), 7u);
  EXPECT_EQ(days[6]->DiamondReward, 7);
  EXPECT_EQ(days[6]->LiveReward, 5);
  EXPECT_EQ(days[3]->DiamondReward, 4);
  EXPECT_EQ(days[3]->LiveReward, 3);
}

TEST_F(DailyRewardTest, TheDailyAchievementsResetOnTheFirstCheckOfEachDay) {
  LaunchAt(kNoon);
  ASSERT_TRUE(Popup());
  AchievementHelper::Instance().LogAchievement("numTurnPlayed", 2);
  // The offer opens again the same day (not claimed): the day's progress stays.
  DailyRewardCheck::CheckDailyReward(engine());
  // The launch already made the first check of this day, so this second one must not reset the
  // counter.
  EXPECT_EQ(DailyRuns(), 2);
  Tap("DailyClaim");
  DailyRewardCheck::CheckDailyReward(engine());
  EXPECT_EQ(DailyRuns(), 2);

  world().clock().SetUtcMillis(kNoon + kDay);
  DailyRewardCheck::CheckDailyReward(engine());
  EXPECT_EQ(DailyRuns(), 0);
  AchievementHelper::Instance().LogAchievement("numTurnPlayed", 1);
  DailyRewardCheck::CheckDailyReward(engine());
  EXPECT_EQ(DailyRuns(), 1);
  // The total over both days, 2 + 1, which the daily reset leaves alone.
  EXPECT_EQ(AchievementHelper::Instance().AchievementManager().GetPropertyValue("numTurnPlayed"),
            3);

  // A clock set back before the claim offers nothing and resets nothing.
  world().clock().SetUtcMillis(kNoon - 5 * kDay);
  LogCapture log;
  // Read before the check, to show afterwards that a date earlier than the stored claim leaves the
  // setting as it was.
  const std::string stored = settings().GetString("DailyReward");
  DailyRewardCheck::CheckDailyReward(engine());
  EXPECT_TRUE(log.Has("Hack detected. Congratulation ;). Enjoy your gift."));
  EXPECT_EQ(DailyRuns(), 1);
  EXPECT_EQ(settings().GetString("DailyReward"), stored);
}

}  // namespace
}  // namespace keystride
