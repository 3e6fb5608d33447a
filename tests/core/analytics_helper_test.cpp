/*
 * Pins the event names and parameter keys that the analytics helper sends, by putting a recorder
 * in place of the analytics service and reading back what arrives. The strings are compared
 * exactly, odd spellings included, because a renamed event or key would count as a different one.
 * The last test runs the whole chain from an achievement condition to the profile, the session
 * record and the events.
 */
#include "core/analytics_helper.h"

#include <gtest/gtest.h>

#include <functional>

#include "achievements/achievement_helper.h"
#include "platform/analytics/analytics_recorder.h"
#include "player_data_fixture.h"

namespace keystride {
namespace {

class AnalyticsHelperTest : public testing::PlayerDataTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, before its world is used to install the service.
    PlayerDataTest::SetUp();
    // Ownership moves to the engine with the unique_ptr; recorder is only a borrowed pointer to
    // look at the events.
    recorder = &world.engine().SetService<Analytics>(std::make_unique<AnalyticsRecorder>());
  }
  AnalyticsHelper& analytics() { return AnalyticsHelper::Instance(); }
  AnalyticsRecorder* recorder = nullptr;
};

using P = AnalyticsParameters;

TEST_F(AnalyticsHelperTest, EventNamesAndKeys) {
  struct Case {
    std::function<void(AnalyticsHelper&)> call;
    std::string event;
    P parameters;
  };
  // Each row holds a call and the one event it must cause. Some arguments are not sent as they
  // are: the finished level reports neither its song name nor the 900, and its 4 arrives as 3
  // stars beside 1 crown. The video, ads and online calls carry their argument in the event name
  // and send no parameters. The keys "Song name" and "Song_name" belong to different events and
  // are not interchangeable.
  const Case cases[] = {
      {[](auto& a) { a.LogOpenScene("HomeUI"); }, "Open Scene", {{"Scene name", "HomeUI"}}},
      {[](auto& a) { a.LogClickItem("Auto Play"); }, "Click", {{"item", "Auto Play"}}},
      {[](auto& a) { a.LogLevelStarted("Song A"); }, "Start Level", {{"Song name", "Song A"}}},
      {[](auto& a) { a.LogSongstart("Song A"); }, "Song start", {{"Song_name", "Song A"}}},
      {[](auto& a) { a.LogLevelFinished("Song A", 900, 4, 1); },
       "Level Finished",
       {{"stars", int64_t{3}}, {"crowns", int64_t{1}}}},
      {[](auto& a) { a.LogClaimDailyReward("20260101_3"); },
       "Daily reward",
       {{"Day", "20260101_3"}}},
      {[](auto& a) { a.LogBuyInGameItem("life", 5, 30); },
       "Buy Ingame Item",
       {{"Item Type", "life"}, {"Quantity", int64_t{5}}, {"Price", int64_t{30}}}},
      {[](auto& a) { a.LogClaimAchievement("runs_50"); }, "Claimed", {{"achievement", "runs_50"}}},
      {[](auto& a) { a.LogUnlockAchievement("runs_50"); },
       "Unlocked",
       {{"achievement", "runs_50"}}},
      {[](auto& a) { a.LogClaimedAchievement("t"); },
       "Achievement claimed",
       {{"Name of the achievement", "t"}}},
      {[](auto& a) { a.LogClamiableAchievement("t"); },
       "Achievement claimable",
       {{"Name of the achievement", "t"}}},
      {[](auto& a) { a.LogRewardedvideo("click"); }, "Rewarded video click", {}},
      {[](auto& a) { a.LogFullScreenAds("show"); }, "Ads full show", {}},
      {[](auto& a) { a.LogOnline("Room joined"); }, "Room joined", {}},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so the size check counts this call alone. It is an ASSERT because the
    // lines after it index the first event.
    recorder->events.clear();
    c.call(analytics());
    ASSERT_EQ(recorder->events.size(), 1u) << c.event;
    EXPECT_EQ(recorder->events[0].name, c.event);
    EXPECT_EQ(recorder->events[0].parameters, c.parameters) << c.event;
  }
}

TEST_F(AnalyticsHelperTest, SwitchedOffNothingIsSentButTheParametersAreKept) {
  analytics().sendToEngineAnalytics = false;
  analytics().LogBuyInGameItem("Songs7", 1, 40);
  analytics().LogClickItem("Finish Game");  // the second call carries only its own keys
  analytics().LogRewardedvideo("click");
  EXPECT_TRUE(recorder->events.empty());
  // The item key is still there after the video call, which has no parameters of its own and
  // leaves the kept ones alone.
  EXPECT_EQ(analytics().parameters(), (P{{"item", "Finish Game"}}));
}

TEST_F(AnalyticsHelperTest, TheAchievementGlueReachesTheProfileTheRunRecordAndAnalytics) {
  game().Initialize();
  // Unlocking sets a flag on the session record, so one has to exist before the achievement is
  // logged.
  game().SetSessionData(std::make_shared<SessionDataModel>());
  LoadProfile();
  AchievementHelper& achievements = AchievementHelper::Instance();
  achievements.InitializeWithCSV(
      "ID,initValue,tag\nsongFinish,0,\n",
      "ID,title,description,icon,conditions,rewards,active,hidden,tag\n"
      "finish_1,ach_finish_title,d,i,songFinish=1,diamond:5|life:2,1,,\n");
  // Raises songFinish from 0 to 1, which meets the condition songFinish=1. That one call both
  // unlocks the achievement and announces it as claimable, hence two events.
  achievements.LogAchievement("songFinish");
  EXPECT_TRUE(game().SessionData()->needAttentionAchievement);
  ASSERT_EQ(recorder->events.size(), 2u);
  EXPECT_EQ(recorder->events[0].name, "Unlocked");
  EXPECT_EQ(recorder->events[1].parameters, (P{{"Name of the achievement", "ach_finish_title"}}));

  // Claiming hands the rewards to the callback, and it is the callback that pays them out. The 5
  // diamonds and 2 lives bring the profile from 20 of each to 25 and 22.
  achievements.ClaimAchievement(achievements.GetListAchievements()[0],
                                [&](const auto& rewards) { achievements.GiveRewards(rewards); });
  EXPECT_EQ(profile().CurrentDiamond(), 25);
  EXPECT_EQ(profile().CurrentLife(), 22);
  EXPECT_EQ(recorder->events.back().name, "Achievement claimed");
}

}  // namespace
}  // namespace keystride
