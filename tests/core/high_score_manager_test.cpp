/*
 * Checks how best scores, stars and crowns are kept per song and summed. Each test writes a
 * profile with a chosen score list, loads it and starts the manager, which works on the profile's
 * own list instead of a copy. A changed total travels over the message bus, so the test for it
 * steps the world before counting deliveries.
 */
#include "core/high_score_manager.h"

#include <gtest/gtest.h>

#include "player_data_fixture.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

class HighScoreManagerTest : public testing::PlayerDataTest {
 protected:
  HighScoreManager& scores() { return HighScoreManager::Instance(); }
  // The order matters: the manager refuses to initialize before a profile is loaded, as the last
  // test shows.
  void LoadWith(std::vector<ScoreItemModel> list) {
    UserDataModel data;
    data.listHighscore = std::move(list);
    WriteProfile(data);
    LoadProfile();
    scores().Initialize();
  }
};

TEST_F(HighScoreManagerTest, UpdateKeepsTheBestPerTypeAndCreatesEntries) {
  LoadWith({});
  struct Step {
    const char* song;
    int value;
    ScoreType type;
    bool changed;
    int stored;
  };
  // Steps build on each other, so their order counts: 119 is refused only because 120 was stored
  // before it.
  const Step steps[] = {
      {"a", 0, ScoreType::Score, true, 0},  // a first result creates the entry
      {"a", 0, ScoreType::Score, false, 0},         {"a", 120, ScoreType::Score, true, 120},
      {"a", 119, ScoreType::Score, false, 120},     {"a", 2, ScoreType::Star, true, 2},
      {"A", 1, ScoreType::Crown, true, 1},           // names match case-sensitively
      {"a", 7, static_cast<ScoreType>(9), true, 0},  // reads 0, writes nothing
  };
  for (const Step& s : steps) {
    EXPECT_EQ(scores().UpdateHighScore(s.song, s.value, s.type), s.changed) << s.song << s.value;
    EXPECT_EQ(scores().GetHighScore(s.song, s.type), s.stored) << s.song << s.value;
  }
  EXPECT_EQ(scores().GetHighScore("a", ScoreType::Crown), 0);
  EXPECT_EQ(scores().GetHighScore("missing", ScoreType::Score), 0);
  // The list is the profile's, so the next save writes it.
  game().SaveUserData(false);
  // Two entries, "a" and "A": later results for a known name reuse its entry, and the unknown type
  // added none.
  ASSERT_EQ(SavedProfile()->listHighscore.size(), 2u);
  EXPECT_EQ(SavedProfile()->listHighscore[0].highestScore, 120);
}

TEST_F(HighScoreManagerTest, TotalsClampStarsButNotCrownsAndCountDuplicates) {
  LoadWith({{.highestStar = 5, .highestCrown = 5, .itemName = "a"},
            {.highestStar = -1, .highestCrown = 1, .itemName = "b"},
            {.highestStar = 2, .highestCrown = 0, .itemName = "a"}});
  // Stars are held to the range 0 to 3 for each entry, so 5, -1 and 2 count as 3 + 0 + 2 = 5.
  // Crowns are summed as they are: 5 + 1 + 0 = 6.
  EXPECT_EQ(scores().TotalStars(), 5);
  EXPECT_EQ(scores().TotalCrowns(), 6);
  EXPECT_EQ(profile().TotalStars(), 5);
  // Only the first entry of a name is read and updated.
  EXPECT_EQ(scores().GetHighScore("a", ScoreType::Star), 5);
  EXPECT_TRUE(scores().UpdateHighScore("a", 6, ScoreType::Crown));
  // The second "a" keeps its 0 crowns, so the total grows by one only, to 6 + 1 + 0 = 7.
  EXPECT_EQ(scores().GetCurrentHighScoreList()[2].highestCrown, 0);
  EXPECT_EQ(scores().TotalCrowns(), 7);
}

TEST_F(HighScoreManagerTest, CrownTotalsPastTheIntRangeHoldAtItsEnd) {
  LoadWith({{.highestCrown = 2147483647, .itemName = "a"},
            {.highestCrown = 2147483647, .itemName = "b"}});
  // The true sum, 4294967294, does not fit an int; wrapping would give a negative total.
  EXPECT_EQ(scores().TotalCrowns(), 2147483647);
}

TEST_F(HighScoreManagerTest, ATotalChangeIsAnnouncedOnceAndItsHandlerFindsNoChange) {
  LoadWith({{.highestStar = 3, .highestCrown = 1, .itemName = "a"}});
  Count(MessageBusType::UserPlayRecordChanged);
  world.Step(3);  // the load's own announcement
  // Clears the load's announcement, so the count below belongs to the update alone. Three steps
  // leave room for a repeated announcement to show up.
  delivered.clear();
  EXPECT_TRUE(scores().UpdateHighScore("a", 2, ScoreType::Crown));
  world.Step(3);
  EXPECT_EQ(delivered[MessageBusType::UserPlayRecordChanged], 1);
  // The remembered total already equals the new one, so asking for the total again finds no
  // difference and announces nothing.
  EXPECT_EQ(scores().oldNumCrown, 2);
  EXPECT_EQ(scores().TotalCrowns(), 2);
}

TEST_F(HighScoreManagerTest, BeforeTheProfileIsLoadedNothingIsReadOrStored) {
  EXPECT_EQ(scores().GetHighScore("a", ScoreType::Score), 0);
  // With no list to write to, the update must report no change, so that callers do not take the
  // score as stored.
  EXPECT_FALSE(scores().UpdateHighScore("a", 10, ScoreType::Score));
  testing::LogCapture log;
  scores().Initialize();
  EXPECT_TRUE(log.Has(
      "Could not initialize high-score manager if player profile has not been initialized first"));
  EXPECT_EQ(scores().TotalStars(), 0);
}

}  // namespace
}  // namespace keystride
