/*
 * Follows a counter from LogAchievement to its effects: a write completes conditions, an unlock
 * reaches a recording host and the message bus, and a claim pays its rewards through a callback.
 * The helper is one instance for the whole process, so the fixture gives it a fresh host and loads
 * two small CSV tables before each of its tests. Change messages are counted only once the test
 * world steps, so a test drains them with DeliveredChanges before the part it measures. The
 * restore test dumps the state, connects again as a new start would, and applies the dumps over
 * the new tables.
 */
#include "achievements/achievement_helper.h"

#include <gtest/gtest.h>

#include "base/message_bus.h"
#include "support/log_capture.h"
#include "support/test_world.h"

namespace keystride {
namespace {

using testing::LogCapture;

// Stands in for the profile, the game data manager and analytics.
struct FakeHost : AchievementHost {
  void AddDiamond(int32_t amount) override { diamonds += amount; }
  void AddLife(int32_t amount) override { lives += amount; }
  void RaiseNeedAttentionAchievement() override { needAttention = true; }
  // Unlocks are recorded by ID but claimable and claimed events by title, so one unlock reads
  // "unlock notes_3" and then "claimable t_notes_3". One shared list keeps the order between the
  // three kinds.
  void LogUnlockAchievement(const std::string& id) override { events.push_back("unlock " + id); }
  void LogClamiableAchievement(const std::string& name) override {
    events.push_back("claimable " + name);
  }
  void LogClaimedAchievement(const std::string& name) override {
    events.push_back("claimed " + name);
  }
  int diamonds = 0;
  int lives = 0;
  bool needAttention = false;
  std::vector<std::string> events;
};

// A counter may have a daily copy under its own name plus ".daily". Logging songFinish raises
// both, and the tag lets a reset start the copy over alone. totalNoteHit has no copy.
constexpr const char* kProperties =
    "ID,initValue,tag\n"
    "songFinish,0,\n"
    "songFinish.daily,0,daily\n"
    "totalNoteHit,0,\n";
// The text must end in a newline, because the restore test appends one more row to it. The odd
// reward types are there for GiveRewards, which looks for a known word inside the type.
constexpr const char* kAchievements =
    "ID,title,description,icon,conditions,rewards,active,hidden,tag\n"
    "finish_2,t_finish_2,d,i,songFinish=2,diamond:5|life:1,1,,\n"
    "notes_3,t_notes_3,d,i,totalNoteHit=3,gold:9|lifeline:2,1,,\n"
    "daily_finish_1,t_daily,d,i,songFinish.daily=1,xxdiamondsxx:2,1,,daily\n";

class AchievementHelperTest : public ::testing::Test {
 protected:
  // The subscription is made before the tables load, so that changes are counted from the first
  // one on.
  void SetUp() override {
    MessageBus::Instance().Initialize();
    MessageBus::Instance().Subscribe(MessageBusType::AchievementDataChanged, onChanged);
    Connect();
  }
  // Loads the tables with a fresh host.
  void Connect(const std::string& achievements = kAchievements) {
    // The raw pointer is taken before the move, as the helper owns the host afterwards. Each
    // further Connect points `host` at the new one, so its events start out empty.
    auto made = std::make_unique<FakeHost>();
    host = made.get();
    helper().SetHost(std::move(made));
    helper().InitializeWithCSV(kProperties, achievements);
  }
  AchievementHelper& helper() { return AchievementHelper::Instance(); }
  int Value(const std::string& id) { return helper().AchievementManager().GetPropertyValue(id); }
  std::shared_ptr<AchievementModel> Record(const std::string& id) {
    return helper().AchievementManager().GetAchievement(id)->Data();
  }
  // Steps the world so that posted messages reach onChanged, then returns the count and sets it
  // back to zero. Each call thus reports only what came since the last one.
  int DeliveredChanges() {
    world.Step();
    return std::exchange(changes, 0);
  }

  // Declared first, so it is built before the handler and destroyed after it.
  testing::TestWorld world;
  FakeHost* host = nullptr;
  int changes = 0;
  MessageBus::Handler onChanged{[this](const Message&) { ++changes; }};
};

TEST_F(AchievementHelperTest, CountersReachTheEngineAndTheirDailyCopies) {
  LogCapture log;
  // The amount defaults to one, so this call and the next bring songFinish to 1 + 1 = 2.
  helper().LogAchievement("songFinish");
  helper().LogAchievement("songFinish", 1);
  helper().LogAchievement("totalNoteHit", 2);
  // No table row has this name, so the write is logged and dropped.
  helper().LogAchievement("checkNewGame");
  EXPECT_EQ(Value("songFinish"), 2);
  EXPECT_EQ(Value("songFinish.daily"), 2);
  EXPECT_EQ(Value("totalNoteHit"), 2);
  EXPECT_TRUE(
      log.Has("Trying to increase value of not-existing property: checkNewGame, skipping..."));
  // The IDs come in table order, not in order of unlocking: daily_finish_1 was complete after the
  // first finish, finish_2 only after the second.
  EXPECT_EQ(helper().GetUnlockedAchievements(),
            (std::vector<std::string>{"finish_2", "daily_finish_1"}));
  EXPECT_FLOAT_EQ(helper().GetAchievementProgress("notes_3"), 2.0f / 3.0f);

  // The daily reset starts the daily copy over; the lifetime counter keeps its count.
  helper().ResetAchievementsWithTag(AchievementHelper::ACHIEVEMENT_TAG_DAILY);
  EXPECT_EQ(Value("songFinish.daily"), 0);
  EXPECT_EQ(Value("songFinish"), 2);
  EXPECT_EQ(helper().GetUnlockedAchievements(), std::vector<std::string>{"finish_2"});
  // Logging the copy by its own name does not reach back to the lifetime counter, which stays at
  // 2.
  helper().LogAchievement("songFinish.daily");
  EXPECT_EQ(Value("songFinish.daily"), 1);
  EXPECT_EQ(Value("songFinish"), 2);
}

TEST_F(AchievementHelperTest, UnlockRaisesAttentionLogsAnalyticsAndPostsTheChangeOnce) {
  LogCapture log;
  helper().InitializeWithCSV(kProperties, kAchievements);  // a second load subscribes no more
  host->events.clear();
  helper().LogAchievement("totalNoteHit", 3);
  EXPECT_TRUE(host->needAttention);
  EXPECT_EQ(host->events, (std::vector<std::string>{"unlock notes_3", "claimable t_notes_3"}));
  EXPECT_TRUE(log.Has("OnAchievementUnlocked"));
  EXPECT_TRUE(log.Has("Achievement Completed: t_notes_3"));
  // One unlock posts one message, although the tables were loaded twice. A second subscription to
  // the engine would show up here and as doubled events above.
  EXPECT_EQ(DeliveredChanges(), 1);
  EXPECT_EQ(helper().msgAchievementDataChanged->messageType,
            MessageBusType::AchievementDataChanged);
}

TEST_F(AchievementHelperTest, ClaimingTwiceGivesTheRewardsOnceByKind) {
  helper().LogAchievement("songFinish", 2);
  helper().LogAchievement("totalNoteHit", 3);
  // Drops the messages of the unlocks, so that the count at the end holds the claims alone.
  DeliveredChanges();
  host->events.clear();
  auto give = [this](const std::vector<AchievementRewardModel>& r) { helper().GiveRewards(r); };
  // The second round claims records that are already marked as claimed; it must add no reward, no
  // event and no message.
  for (int i = 0; i < 2; ++i) {
    helper().ClaimAchievement(Record("finish_2"), give);
    helper().ClaimAchievement(Record("daily_finish_1"), give);  // "xxdiamondsxx" is diamonds
    helper().ClaimAchievement(Record("notes_3"), give);         // "gold" gives nothing
  }
  // 5 from finish_2 and 2 from daily_finish_1; a second payment would make 14.
  EXPECT_EQ(host->diamonds, 5 + 2);
  EXPECT_EQ(host->lives, 1 + 2);  // "lifeline" contains "life"
  EXPECT_EQ(host->events, (std::vector<std::string>{"claimed t_finish_2", "claimed t_daily",
                                                    "claimed t_notes_3"}));
  EXPECT_TRUE(Record("finish_2")->isClaimed);
  EXPECT_EQ(DeliveredChanges(), 3);  // one per claim
}

TEST_F(AchievementHelperTest, ListsByType) {
  auto ids = [](const std::vector<std::shared_ptr<AchievementModel>>& records) {
    std::vector<std::string> out;
    for (const auto& record : records) out.push_back(record->ID);
    return out;
  };
  EXPECT_EQ(ids(helper().GetListAchievements()),
            (std::vector<std::string>{"finish_2", "notes_3", "daily_finish_1"}));
  EXPECT_EQ(ids(helper().GetListAchievements(AchievementType::RepeatDaily)),
            std::vector<std::string>{"daily_finish_1"});
  // No row is tagged weekly, and both types give the records without the daily tag.
  for (AchievementType other : {AchievementType::RepeatWeekly, AchievementType::Once}) {
    EXPECT_EQ(ids(helper().GetListAchievements(other)),
              (std::vector<std::string>{"finish_2", "notes_3"}));
  }
}

// Does without the fixture, whose SetUp would connect a host and load the tables.
TEST(AchievementHelperEmptyTest, BeforeTheTablesEverythingIsEmpty) {
  testing::TestWorld world;
  LogCapture log;
  AchievementHelper& helper = AchievementHelper::Instance();
  EXPECT_TRUE(helper.GetListAchievements().empty());
  EXPECT_TRUE(helper.GetUnlockedAchievements().empty());
  EXPECT_TRUE(log.Has("All achievements data return as null!"));
  EXPECT_EQ(helper.DumpCurrentProperties(), "");
  EXPECT_EQ(helper.DumpUnlockedAndClaimedAchievements(), "");
  // Without a host there is nobody to pay, so the rewards are dropped with a log line.
  helper.GiveRewards({{"diamond", 5}});
  EXPECT_TRUE(log.Has("No profile connected, achievement rewards are not given"));
}

TEST_F(AchievementHelperTest, RestoreReappliesTheDumpsWithoutAnnouncingSavedUnlocks) {
  helper().LogAchievement("songFinish", 2);
  helper().LogAchievement("totalNoteHit", 1);
  // Claims with no callback, which marks the record as claimed and hands out nothing.
  helper().ClaimAchievement(Record("finish_2"), nullptr);
  // Puts daily_finish_1 back to locked and its counter to 0 before the dumps are taken, so the
  // restore must bring back a reset state too.
  helper().ResetAchievementsWithTag("daily");
  const std::string properties = helper().DumpCurrentProperties();
  const std::string achievements = helper().DumpUnlockedAndClaimedAchievements();
  DeliveredChanges();

  // A new start, whose tables add an achievement the saved counters already complete.
  Connect(std::string(kAchievements) + "finish_1,t_finish_1,d,i,songFinish=1,diamond:1,1,,\n");
  helper().RestoreAchievementDataFromDump(properties, achievements);
  EXPECT_EQ(Value("songFinish"), 2);
  EXPECT_EQ(Value("songFinish.daily"), 0);
  EXPECT_EQ(Value("totalNoteHit"), 1);
  EXPECT_TRUE(Record("finish_2")->isUnlocked && Record("finish_2")->isClaimed);
  EXPECT_FALSE(Record("daily_finish_1")->isUnlocked);
  EXPECT_TRUE(Record("finish_1")->isUnlocked);
  // finish_2 was saved as unlocked and comes back silently. finish_1 is not in the dump, but the
  // restored songFinish of 2 passes its target of 1, so it is announced as a new unlock.
  EXPECT_EQ(host->events, (std::vector<std::string>{"unlock finish_1", "claimable t_finish_1"}));
  EXPECT_EQ(DeliveredChanges(), 1);
  EXPECT_EQ(helper().DumpCurrentProperties(), properties);

  // Counting goes on from the restored values.
  helper().LogAchievement("totalNoteHit", 2);
  // The restored 1 plus 2 reaches the target of 3; a counter that began again at 0 would stop at
  // 2.
  EXPECT_TRUE(Record("notes_3")->isUnlocked);
}

}  // namespace
}  // namespace keystride
