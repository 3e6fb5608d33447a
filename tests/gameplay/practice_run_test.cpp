#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/profile_helper.h"
#include "gameplay/counter.h"
#include "gameplay/keystride_game_play.h"
#include "run_fixture.h"

namespace keystride::testing {
namespace {

// A practice on the run: the speed holds at the tempo, the section loops, mistakes are counted
// and nothing is earned.
class PracticeRunTest : public RunTest {
 protected:
  void Practise(const std::string& spec, int tiles = 9) {
    std::string error;
    run->SetPractice(PracticePlan::Parse(spec, error));
    ASSERT_EQ(error, "");
    NewGame(Song(tiles));
    run->StartPressed();
  }
  // Plays `count` tiles as their views do.
  void PlayTiles(int count) {
    for (int i = 0; i < count; ++i) run->TilePlayed(nullptr, 1);
  }
  const PracticeProgress& Progress() const { return *run->Practice(); }
};

TEST_F(PracticeRunTest, TheBoardHoldsTheTempoAndClimbsOnlyWithTheLadder) {
  // Base speed 1 (two tiles a second, a tile half a unit long); the table's start entry 1.2.
  struct Case {
    const char* spec;
    float speed;
    float ratio;
  };
  for (const Case& c : {Case{"tempo=50", 0.6f, 0.5f}, Case{"tempo=75", 0.9f, 0.75f},
                        Case{"tempo=100", 1.2f, 1.0f}}) {
    SCOPED_TRACE(c.spec);
    std::string error;
    run->SetPractice(PracticePlan::Parse(c.spec, error));
    NewGame(Song(9), 360, {1.2f, 1.5f, 2.0f});
    run->StartPressed();
    EXPECT_FLOAT_EQ(Speed(), c.speed);
    EXPECT_FLOAT_EQ(run->GetSpeedRatio(), c.ratio);
    // A normal run would step up at its third star; a practice never speeds up by itself.
    PlayTiles(8);
    world.StepSeconds(10);
    EXPECT_FLOAT_EQ(Speed(), c.speed);
  }
  Practise("tempo=50,ladder=10");
  PlayTiles(9);
  EXPECT_FLOAT_EQ(Speed(), 0.6f);
  EXPECT_EQ(Progress().Tempo(), 60);
}

TEST_F(PracticeRunTest, TheSectionRepeatsItsOwnTiles) {
  Practise("section=4-6");
  for (int i = 0; i < 6; ++i) run->GenerateNextTile();
  std::vector<const TileData*> shown;
  for (const auto& placed : board.placed) shown.push_back(placed.tile);
  // The reset's first twelve, then six more: tiles 4, 5, 6 over and over.
  ASSERT_EQ(shown.size(), 18u);
  for (size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(shown[i], &run->listTilesData[3 + i % 3]) << i;
}

TEST_F(PracticeRunTest, MistakesAreCountedAndNothingIsEarned) {
  config->maxDiamondPerGame = 10;
  config->diamondChance = 1;
  const int diamonds = ProfileHelper::Instance().CurrentDiamond();
  Practise("tempo=60,section=1-3,passes=3");
  EXPECT_FALSE(run->CanContinue());
  EXPECT_TRUE(run->ForgivesMistakes());
  PlayTiles(2);
  run->TileMissed();
  PlayTiles(3);
  EXPECT_EQ(run->CurrentGameStage(), GameState::Playing);
  EXPECT_EQ(Progress().Passes(), 2);
  EXPECT_EQ(Progress().CleanPasses(), 1);
  EXPECT_EQ(Progress().Missed(), 1);
  for (int i = 0; i < 30; ++i) run->GenerateNextTile();
  for (const auto& placed : board.placed) EXPECT_FALSE(placed.diamond);
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 0);
  EXPECT_EQ(run->CurrentNumStar(), 0);
  EXPECT_EQ(ProfileHelper::Instance().CurrentDiamond(), diamonds);
  // The third pass, with a wrong touch, ends the practice.
  int overs = 0;
  run->OnGameOver.Subscribe([&overs] { ++overs; });
  run->WrongTouch();
  PlayTiles(3);
  EXPECT_EQ(Progress().Wrong(), 1);
  EXPECT_EQ(Progress().CleanPasses(), 1);
  EXPECT_EQ(overs, 1);
  EXPECT_EQ(run->CurrentGameStage(), GameState::GameOver);
  EXPECT_EQ(Progress().Passes(), 3);
  EXPECT_EQ(Progress().Best(), 0);  // a section sets no best
}

TEST_F(PracticeRunTest, WaitModeAsksTheBoardToWaitAndANormalRunAfterwardsIsNormal) {
  Practise("wait");
  EXPECT_TRUE(run->WaitsAtTiles());
  run->TileWaitedFor();
  PlayTiles(9);
  EXPECT_EQ(Progress().Missed(), 1);
  EXPECT_EQ(Progress().CleanPasses(), 0);

  run->SetPractice(std::nullopt);
  NewGame(Song(9));
  EXPECT_EQ(run->Practice(), nullptr);
  EXPECT_FALSE(run->ForgivesMistakes());
  EXPECT_TRUE(run->CanContinue());
}

}  // namespace
}  // namespace keystride::testing
