/*
 * Drives a game run through the shared fixture and checks the speed it reports, from the base
 * value through ramps, awards, pauses and continues. A case sets tile length, tempo limit or speed
 * table, then moves simulated time with world.StepSeconds or consumes tiles with PlayToNextAward.
 * The settings go in before NewGame or ResetGame, which build the speeds from them. One test
 * leaves the run's own control aside and calls a separate SpeedControl directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/keystride_game_play.h"
#include "gameplay/speed_control.h"
#include "run_fixture.h"
#include "support/log_capture.h"

namespace keystride::testing {
namespace {

using SpeedTest = RunTest;

TEST_F(SpeedTest, SpeedsFromTheTempoAndTheTileLength) {
  struct Case {
    float bpm;
    int32_t ticksPerQuarter;
    int32_t denominator;
    int32_t ticksPerTile;
    float modifier;
    float tileLength;
    float base;
    float baseLocal;  // board units per second
  };
  // Ticks per second over ticks per tile gives tiles per second; tile length and modifier scale
  // that to the base speed, while the board counts 480 units a tile. Last row: 90 / 60 * 96 = 144
  // ticks a second, 144 / 48 = 3 tiles, so 3 * 1 = 3 and 3 * 480 = 1440.
  const std::vector<Case> cases = {
      {120, 480, 2, 480, 1, 2.5f, 5, 960},     // two tiles a second
      {120, 480, 3, 480, 1, 2.5f, 2.5f, 480},  // eighth-note time signature
      {120, 480, 2, 240, 1, 2.5f, 10, 1920},   // half-length tiles
      {120, 480, 2, 480, 1.5f, 0.5f, 1.5f, 1440}, {90, 96, 2, 48, 1, 1, 3, 1440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    NewGame(Song(9));
    run->currentLevelData->songData->speedModifier = c.modifier;
    run->SetLevelData(run->currentLevelData);
    run->currentLevelData->BPM = c.bpm;
    run->currentLevelData->tickPerQuarterNote = c.ticksPerQuarter;
    run->currentLevelData->songData->maxBPM = 2 * c.bpm;
    run->denominator = c.denominator;
    run->ticksPerTile = c.ticksPerTile;
    SetTileLength(c.tileLength);
    run->ResetGame();
    const SpeedControl& speed = run->Speed();
    EXPECT_FLOAT_EQ(speed.TileLength(), c.tileLength);
    EXPECT_FLOAT_EQ(speed.BaseRunSpeed(), c.base);
    EXPECT_FLOAT_EQ(speed.TargetSpeed(), c.base);
    EXPECT_FLOAT_EQ(speed.BaseLocalRunSpeed(), c.baseLocal);
    EXPECT_FLOAT_EQ(speed.MaxRunSpeed(), 2 * c.base);
    EXPECT_FLOAT_EQ(speed.GetSpeedRatio(), c.modifier);
  }
  // The count used is the tile count rounded to the nearest multiple of three, so it splits into
  // whole thirds: 100 goes down to 99, 101 up to 102, and a single tile gives 0.
  for (auto [tiles, rounded] : {std::pair{99, 99}, {100, 99}, {101, 102}, {1, 0}, {2, 3}}) {
    NewGame(Song(tiles));
    EXPECT_EQ(run->Speed().DataCountUsedInSpeedCalculating(), rounded) << tiles;
  }
}

TEST_F(SpeedTest, TableFromTheSongTheConfigurationOrBuiltIn) {
  struct Case {
    std::vector<float> song;
    std::vector<float> configured;
    std::vector<float> table;
    std::vector<float> songAfter;
  };
  const std::vector<float> builtIn = {1.0f, 1.1f, 1.25f, 1.5f, 1.8f, 2.5f};
  // The song's table comes first, then the configured one, then the built-in one. A configured
  // table is also written to the song record, unpadded, as the last row shows with {1.5}, but the
  // built-in one leaves the record empty.
  const std::vector<Case> cases = {
      {{1, 2, 3, 4, 5, 6}, {9, 9, 9, 9, 9}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {{}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {{}, {}, builtIn, {}},
      // Fewer than five entries: extended with the last one; the record keeps its own list.
      {{1, 1.2f, 1.4f, 1.6f}, {}, {1, 1.2f, 1.4f, 1.6f, 1.6f}, {1, 1.2f, 1.4f, 1.6f}},
      {{}, {1.5f}, {1.5f, 1.5f, 1.5f, 1.5f, 1.5f}, {1.5f}},
  };
  for (const Case& c : cases) {
    config->defaultSpeedTable = c.configured;
    NewGame(Song(9), 360, c.song);
    EXPECT_EQ(run->Speed().SpeedTableNotes(), c.table);
    EXPECT_EQ(run->currentLevelData->songData->speedPerStar, c.songAfter);
  }
  GameManager::Instance().SetGameConfigs(nullptr);
  NewGame(Song(9));
  EXPECT_EQ(run->Speed().SpeedTableNotes(), builtIn);
}

// One step of a 3 s change of 0.1 s steps.
float StepOf(float from, float to) {
  return (to - from) / 30;
}

TEST_F(SpeedTest, StartRampFromTwoOverThreeSecondsOfPlay) {
  struct Case {
    const char* name;
    float tileLength;
    float maxBPM;
    float start;
    float end;
  };
  for (const Case& c :
       {Case{"below 2: at once", 0.5f, 360, 1, 1}, Case{"from 2 to its speed", 2.5f, 360, 2, 5},
        Case{"at most to the maximum", 2.5f, 96, 2, 4},
        Case{"steps that do not add up exactly", 400, 360, 2, 800}}) {
    SCOPED_TRACE(c.name);
    SetTileLength(c.tileLength);
    NewGame(Song(9), c.maxBPM);
    EXPECT_FLOAT_EQ(Speed(), c.start);
    world.StepSeconds(2);  // waiting at the start tile
    EXPECT_FLOAT_EQ(Speed(), c.start);
    run->StartGame();
    world.StepSeconds(1.5);
    // Only playing time moves the ramp: 1.5 s before the pause and 1.2 s after it make 2.7 s, so
    // the two seconds between must not count.
    run->PauseGame();
    const float paused = Speed();
    world.StepSeconds(2);
    EXPECT_FLOAT_EQ(Speed(), paused);
    run->StartGame();
    world.StepSeconds(1.2);
    EXPECT_LE(Speed(), c.end - StepOf(c.start, c.end) / 2);
    world.StepSeconds(0.6);
    // Exact equality is intended: after 3.3 s of play the speed must be the target itself, not a
    // float sum of thirty steps such as (800 - 2) / 30 = 26.6.
    EXPECT_EQ(Speed(), c.end);
    EXPECT_EQ(run->GetSpeedRatio(), c.end / run->Speed().BaseRunSpeed());
    EXPECT_FALSE(run->Speed().IsIncreasingSpeed());
  }
}

TEST_F(SpeedTest, StepsAtTheThirdStarAndEachCrown) {
  struct Case {
    const char* name;
    float maxBPM;
    std::vector<float> table;
    std::vector<float> speeds;  // after each award, once its change is over
  };
  // The base speed here is 1, so the speeds read as table entries. The first two stars change
  // nothing, the third star takes entry 1 and the crowns entries 2 to 4. A tempo limit of 156
  // gives a maximum of 1.3, which cuts both 1.5 and 1.8.
  const std::vector<Case> cases = {
      {"built-in table", 1200, {}, {1, 1, 1.1f, 1.25f, 1.5f, 1.8f}},
      {"short table", 1200, {1, 1.2f, 1.4f, 1.6f}, {1, 1, 1.2f, 1.4f, 1.6f, 1.6f}},
      {"capped at the maximum", 156, {}, {1, 1, 1.1f, 1.25f, 1.3f, 1.3f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewGame(Song(9), c.maxBPM, c.table);
    run->StartGame();
    for (size_t award = 0; award < c.speeds.size(); ++award) {
      PlayToNextAward(3.5);
      EXPECT_NEAR(Speed(), c.speeds[award], 0.021f) << "award " << award + 1;
      EXPECT_LE(Speed(), run->Speed().MaxRunSpeed() + 0.021f);
    }
  }
}

TEST_F(SpeedTest, EndlessClimbAtEveryFurtherThirdOfTheSong) {
  struct Case {
    int tiles;
    std::vector<int32_t> stepsAt;  // consumed tiles at the checks that started a step
  };
  // A third of 100 tiles is 99 / 3 = 33, so steps come at 10, 11 and 12 thirds: 330, 363 and 396.
  // One tile rounds to a count of 0, which has no third, so no step is expected.
  for (const Case& c : {Case{100, {330, 363, 396}}, Case{1, {}}}) {
    SCOPED_TRACE(c.tiles);
    NewGame(Song(c.tiles), 1e6f);
    run->StartGame();
    for (int award = 0; award < 6; ++award) PlayToNextAward(3.5);
    std::vector<int32_t> stepsAt;
    while (run->TilesConsumed() < 400) {
      const int32_t consumed = run->TilesConsumed();
      const float before = Speed();
      run->IncreaseAndShowScore(1);
      if (run->Speed().IsIncreasingSpeed()) {
        stepsAt.push_back(consumed);
        EXPECT_NEAR(run->Speed().TargetSpeed(), before * 3.5f, 1e-3f);
        world.StepSeconds(3.5);
      }
      run->TileFinished();
    }
    EXPECT_EQ(stepsAt, c.stepsAt);
  }
}

TEST_F(SpeedTest, UnusableTimingsAreRefusedWithAWarning) {
  NewGame(Song(9));
  const GameState playing = GameState::Playing;
  SpeedControl speed(*run, playing);
  speed.Hold(1, 1);
  LogCapture log;
  // The last pair has a duration longer than its step, so comparing the two is not enough; the
  // sign has to be checked as well.
  for (auto [duration, timeStep] : {std::pair{0.05f, 0.1f}, {3.0f, 0.0f}, {-1.0f, -2.0f}}) {
    speed.IncreaseGameSpeed(1, 2, duration, timeStep);
    EXPECT_FALSE(speed.IsIncreasingSpeed());
  }
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_TRUE(log.Has(
      "Invalid arguments when trying to increase game speed. Duration: 0.05, TimeStep: 0.1"));
  speed.IncreaseGameSpeed(1, 0.5f, 3, 0.1f);  // would lower the speed
  EXPECT_FALSE(speed.IsIncreasingSpeed());
  EXPECT_FLOAT_EQ(speed.GetCurrentSpeed(), 1);
}

// A star or crown reached during the climb after a continue still takes its own step, from the
// speed of that moment, to its own entry of the table.
TEST_F(SpeedTest, AnAwardDuringTheClimbAfterAContinueStepsToItsEntry) {
  SetTileLength(2);  // base speed 4: the start ramp climbs from 2, a continue drops to 2
  NewGame(Song(9), 1200, {1, 1.1f, 1.25f, 1.5f, 1.8f, 2.5f});
  run->StartGame();
  PlayToNextAward();
  PlayToNextAward(4);  // two stars, the start ramp over
  ASSERT_NEAR(Speed(), 4, 1e-3f);
  run->ChangeStatusToGameOver();
  run->ContinueGame(false);
  world.StepSeconds(KeystrideGamePlay::CONTINUE_WAIT + 0.05);
  run->StartGame();
  world.StepSeconds(1);
  // One second into the five-second climb from 2 to 4 the speed is about 2.4, so the award arrives
  // mid-change. The target is 4 * 1.1 = 4.4, taken from the base speed and not from the speed at
  // that moment.
  const float climbing = Speed();
  ASSERT_TRUE(run->Speed().IsIncreasingSpeed());
  ASSERT_LT(climbing, 3);
  PlayToNextAward();  // the third star
  EXPECT_GE(Speed(), climbing);
  EXPECT_NEAR(run->Speed().TargetSpeed(), 4.4f, 1e-3f);
  world.StepSeconds(3.5);
  EXPECT_NEAR(Speed(), 4.4f, 0.021f);
  PlayToNextAward(3.5);  // the first crown: its own step again
  EXPECT_NEAR(Speed(), 5, 0.021f);
}

TEST_F(SpeedTest, PaidContinueDropsToTwoAndClimbsBackOverFiveSeconds) {
  struct Case {
    const char* name;
    float tileLength;
    bool afterPausing;
    bool drops;
    int32_t continues;
  };
  for (const Case& c :
       {Case{"paid, above 2", 2.5f, false, true, 1}, Case{"paid, at 1", 0.5f, false, false, 1},
        Case{"a resume", 2.5f, true, false, 0}}) {
    SCOPED_TRACE(c.name);
    SetTileLength(c.tileLength);
    NewGame(Song(9));
    run->StartGame();
    world.StepSeconds(4);  // past the start ramp
    const float speed = Speed();
    // The drop is a ceiling: a run already at 1 keeps its speed instead of being raised to 2.
    const float after = c.drops ? 2 : speed;
    run->ChangeStatusToGameOver();
    run->ContinueGame(c.afterPausing);
    EXPECT_FLOAT_EQ(Speed(), after);
    EXPECT_EQ(run->Continues(), c.continues);
    world.StepSeconds(0.45);
    EXPECT_EQ(run->CurrentGameStage(), GameState::GameOver);
    world.StepSeconds(0.1);
    EXPECT_EQ(run->CurrentGameStage(), GameState::Continue);
    world.StepSeconds(3);  // no climb before play resumes
    EXPECT_FLOAT_EQ(Speed(), after);
    run->StartGame();
    world.StepSeconds(4.5);
    // From 2 to 5 over 5 s the speed gains 0.6 a second, so 4.5 s of play give about 4.7, still
    // under 4.8; one more second completes the climb.
    if (c.drops) {
      EXPECT_LT(Speed(), speed - 0.2f);
    }
    world.StepSeconds(1);
    EXPECT_NEAR(Speed(), speed, 0.11f);
  }
}

}  // namespace
}  // namespace keystride::testing
