/*
 * Checks how lives recharge over time: whole periods credited at start and on return from the
 * background, the running countdown, and its stop at capacity. Start writes a profile, loads it
 * and initializes the manager, in that order, so the catch-up works from a life count and stamp
 * the test chose. Time comes from the TestWorld clock, moved by StepSeconds while frames run or by
 * SetUtcMillis while none do. With 300 seconds per life, a new period shows 299, since its first
 * step runs at once.
 */
#include "core/lives_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/epoch_time_extensions.h"
#include "base/time_helper.h"
#include "player_data_fixture.h"

namespace keystride {
namespace {

class LivesManagerTest : public testing::PlayerDataTest {
 protected:
  LivesManager& lives() { return LivesManager::Instance(); }
  double Now() { return TimeHelper::DateTimeToUnixTimeStamp(TimeHelper::UtcNow()); }
  // A profile with `life` lives whose recharge began at `stamp`, loaded and caught up.
  void Start(int life, double stamp) {
    UserDataModel data;
    data.life = life;
    data.timeStartCountdown = stamp;
    WriteProfile(data);
    LoadProfile();
    lives().Initialize();
  }
  double Stamp() { return profile().LastLifeCountdownUnixTimeStamp(); }
  // Every countdown announcement delivered from now on.
  std::vector<int> announced;
  // Call it before Start to catch the first announcement as well. std::any_cast<int> throws on
  // another payload type, so the check relies on the message carrying an int.
  void Listen() {
    MessageBus::Handler handler(
        [this](const Message& m) { announced.push_back(std::any_cast<int>(m.data)); });
    handlers.push_back(handler);
    MessageBus::Instance().Subscribe(MessageBusType::TimeLifeCountDown, handler);
  }
};

TEST_F(LivesManagerTest, CatchUpAtStart) {
  struct Case {
    const char* name;
    int life;
    double secondsAgo;  // the stored recharge start, before now
    int expectLife;
    bool counting;
    int remaining;
    double stampAgo;  // the stored recharge start afterwards, before now
  };
  // Taken from the fixture's own world and used for the stamps of later ones, so the exact
  // comparisons rely on a new TestWorld starting at the same clock time.
  const double now = TimeHelper::DateTimeToUnixTimeStamp(TimeHelper::UtcNow());
  // With a period of 300 seconds, 1000 seconds are three periods and 100 left over: the stamp
  // moves 900 forward, and 300 - 100 - 1 shows 199. After 100.6 seconds 199.4 remain, cut to 199
  // and shown as 198. At 299 seconds the immediate step uses up the one second left, which grants
  // the life and leaves the stamp alone.
  const Case cases[] = {
      // The periods credited are over, so a later catch-up does not count them again.
      {"three recharged, capacity reached", 2, 1000, 5, false, 0, 100},
      {"three recharged, resumes the rest", 1, 1000, 4, true, 199, 100},
      {"a second left: granted at once", 2, 299, 3, false, 0, 299},
      {"fraction of a second is dropped", 2, 100.6, 2, true, 198, 100.6},
      {"new profile fills to capacity", 2, now, 5, false, 0, now},
      {"above capacity is never reduced", 7, 1000, 7, false, 0, 1000},
      {"a start in the future counts as none", 2, -100, 2, true, 299, 0},
  };
  for (const Case& c : cases) {
    testing::TestWorld fresh;
    SetUp();
    Start(c.life, now - c.secondsAgo);
    EXPECT_EQ(profile().CurrentLife(), c.expectLife) << c.name;
    EXPECT_EQ(lives().isCountingDown(), c.counting) << c.name;
    // The first countdown step runs at once, so the period shows one second less.
    EXPECT_EQ(lives().secondsRemaining(), c.remaining) << c.name;
    EXPECT_EQ(Stamp(), now - c.stampAgo) << c.name;
  }
}

TEST_F(LivesManagerTest, SavedValuesAtTheEdgesOfTheirRangesNeitherWrapNorFail) {
  struct Case {
    const char* name;
    int life;
    double stamp;
    int expectLife;
  };
  // The second stamp lies about 3e10 periods back, more than an int holds, so the number of
  // periods has to be limited before it is added to the lives. Ordering comparisons with NaN are
  // false, yet such a stamp must end at the capacity of 5 like a very old one.
  const Case cases[] = {
      {"the most lives an int holds", std::numeric_limits<int>::max(), 0, 2147483647},
      {"a recharge that began ages ago", 1, -9e12, 5},
      {"a recharge far in the future", 1, 1e300, 1},
      {"a stamp that is not a number", 1, std::nan(""), 5},
  };
  for (const Case& c : cases) {
    Start(c.life, c.stamp);
    EXPECT_EQ(profile().CurrentLife(), c.expectLife) << c.name;
    lives().AddLife();
    EXPECT_GE(profile().CurrentLife(), c.expectLife) << c.name;
  }
}

TEST_F(LivesManagerTest, TimeInTheBackgroundRechargesOnReturn) {
  Start(1, Now());
  world.StepSeconds(10, 0.1);
  world.engine().SetApplicationPaused(true);
  // Away for 700 seconds in which no frame runs.
  world.clock().SetUtcMillis(world.clock().UtcMillis() + 700'000);
  world.engine().SetApplicationPaused(false);
  // 710 seconds since the period began: two lives, and 190 seconds into the next period.
  EXPECT_EQ(profile().CurrentLife(), 3);
  EXPECT_TRUE(lives().isCountingDown());
  // 710 - 2 * 300 leaves 110 seconds spent and 190 to go, of which the immediate first step takes
  // one.
  EXPECT_EQ(lives().secondsRemaining(), 189);
  // A short absence, or a restart, does not credit the same lives again.
  world.engine().SetApplicationPaused(true);
  world.clock().SetUtcMillis(world.clock().UtcMillis() + 50'000);
  world.engine().SetApplicationPaused(false);
  EXPECT_EQ(profile().CurrentLife(), 3);
  EXPECT_EQ(lives().secondsRemaining(), 139);
  // Catching up again credits nothing, because the stamp already moved past the two granted
  // periods and only 160 seconds lie behind it.
  lives().SetupCountdown();
  EXPECT_EQ(profile().CurrentLife(), 3);
}

TEST_F(LivesManagerTest, NoPositiveRechargeTimeUsesFiveMinutes) {
  config().secondsPerLife = 0;
  Start(4, Now());
  // The default replaces the 0 in the configuration itself, so later readers of it see 300 as
  // well.
  EXPECT_EQ(config().secondsPerLife, 300);
  EXPECT_EQ(lives().secondsRemaining(), 299);
}

TEST_F(LivesManagerTest, AFullPeriodCountsDownEverySecondAndGrantsOneLife) {
  Listen();
  Start(4, Now());
  double start = Stamp();
  EXPECT_EQ(start, Now());
  world.StepSeconds(300, 0.1);
  EXPECT_EQ(profile().CurrentLife(), 5);
  EXPECT_FALSE(lives().isCountingDown());
  // The values run from 299 down to 0: the first comes at the start and the last with the granted
  // life, which makes 300 of them.
  ASSERT_EQ(announced.size(), 300u);
  for (size_t i = 0; i < announced.size(); ++i) {
    EXPECT_EQ(announced[i], 299 - static_cast<int>(i)) << i;
  }
  world.StepSeconds(5, 0.1);
  EXPECT_FALSE(lives().isCountingDown());  // at capacity no period starts
  EXPECT_EQ(Stamp(), start);
}

TEST_F(LivesManagerTest, AGrantedLifeBelowCapacityStartsTheNextPeriodOnce) {
  Start(3, Now());
  world.StepSeconds(300, 0.1);
  EXPECT_EQ(profile().CurrentLife(), 4);
  ASSERT_TRUE(lives().isCountingDown());
  double restamped = Stamp();
  world.StepSeconds(10, 0.1);
  // One countdown only: ten seconds take ten seconds off.
  EXPECT_NEAR(lives().secondsRemaining(), 289, 1);
  world.StepSeconds(290, 0.1);
  EXPECT_EQ(profile().CurrentLife(), 5);
  EXPECT_NEAR(restamped, Now() - 300, 1.5);
}

TEST_F(LivesManagerTest, SpendingALifeRestartsOnlyWhenNoPeriodRuns) {
  Start(3, Now() - 100);
  int remaining = lives().secondsRemaining();
  double stamp = Stamp();
  EXPECT_TRUE(lives().ReduceLife());
  // Slightly over a second, so that exactly one tick has run: 199 becomes 198. Going from 3 to 2
  // lives joins the running period and leaves its stamp alone.
  world.StepSeconds(1.05, 0.05);
  EXPECT_EQ(profile().CurrentLife(), 2);
  EXPECT_EQ(lives().secondsRemaining(), remaining - 1);
  EXPECT_EQ(Stamp(), stamp);

  testing::TestWorld fresh;
  SetUp();
  Start(5, Now());
  EXPECT_FALSE(lives().isCountingDown());
  fresh.Step();
  EXPECT_TRUE(lives().CanPlaySong());
  lives().ReduceLife();
  fresh.Step();
  EXPECT_TRUE(lives().isCountingDown());
  EXPECT_EQ(lives().secondsRemaining(), 299);
  EXPECT_EQ(Stamp(), Now());
}

TEST_F(LivesManagerTest, LivesFilledDuringAPeriodStopItAndNoRechargeGoesPastTheCapacity) {
  struct Case {
    const char* name;
    int gained;  // lives given while the period runs (a pack, a gift, a refund)
    int expectLife;
  };
  const Case cases[] = {
      {"a pack fills to capacity", 1, 5},
      {"a pack past the capacity", 3, 7},
  };
  for (const Case& c : cases) {
    testing::TestWorld fresh;
    SetUp();
    Start(4, Now() - 100);
    ASSERT_TRUE(lives().isCountingDown()) << c.name;
    profile().SetCurrentLife(profile().CurrentLife() + c.gained);
    // 400 seconds go well past the 199 left in the period, so a countdown that had kept running
    // would have granted a life too many, making 6 or 8.
    fresh.StepSeconds(400, 0.1);
    EXPECT_EQ(profile().CurrentLife(), c.expectLife) << c.name;
    EXPECT_FALSE(lives().isCountingDown()) << c.name;
  }
  // A refund at full lives while a period still runs (spent, then given back on the board).
  testing::TestWorld fresh;
  SetUp();
  Start(5, Now());
  lives().ReduceLife();
  fresh.Step();
  ASSERT_TRUE(lives().isCountingDown());
  profile().SetCurrentLife(profile().CurrentLife() + 1);
  fresh.StepSeconds(400, 0.1);
  EXPECT_EQ(profile().CurrentLife(), 5);
}

TEST_F(LivesManagerTest, WithoutLivesTheLivesPopupIsSuggested) {
  Start(0, Now());
  EXPECT_FALSE(lives().CanPlaySong());
  lives().SuggestRechargeLives();
  EXPECT_EQ(scenes->popups, (std::vector<std::string>{"LivesPopup"}));
}

TEST(EpochTimeTest, ConversionsAreUtcAndTruncateTowardZero) {
  testing::TestWorld world;
  EXPECT_EQ(EpochTimeExtensions::ToEpochTime(TimeHelper::UtcNow()), 1767225600);
  DateTime date = TimeHelper::UnixTimeStampToDateTime(1000.75);
  EXPECT_EQ(TimeHelper::DateTimeToUnixTimeStamp(date), 1000.75);
  EXPECT_EQ(EpochTimeExtensions::ToEpochTime(date), 1000);
  // Truncation gives -1 where rounding down would give -2.
  EXPECT_EQ(EpochTimeExtensions::ToEpochTime(TimeHelper::UnixTimeStampToDateTime(-1.5)), -1);
  EXPECT_EQ(EpochTimeExtensions::ToDateTimeFromEpoch(86400),
            std::chrono::sys_days(std::chrono::year(1970) / 1 / 2));
}

}  // namespace
}  // namespace keystride
