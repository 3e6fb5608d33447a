/*
 * Walks a run through its stages and checks what each allows: scrolling, pausing and resuming,
 * recording a result, loading the start tile, and buying continues. Reach brings a run to a stage
 * through the calls that normally lead there, and the tests then apply one event and compare the
 * stage or its side effects. Delays are tested by stepping the clock to just before and just after
 * the moment something should change. The configuration, profile and network are shared objects
 * outside the run, so tests that depend on them set them explicitly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/profile_helper.h"
#include "gameplay/ads_status.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/run_result.h"
#include "gameplay/run_score.h"
#include "platform/net/network.h"
#include "run_fixture.h"

namespace keystride::testing {
namespace {

// Brings a new game of nine tiles to `state` the way the game does.
class RunStateTest : public RunTest {
 protected:
  // Begins with a new game, so the stages can be visited in a loop without carrying anything over.
  // Initialized needs nothing more and falls to the default case. Invalid cannot be reached this
  // way. A failed ASSERT returns from this helper but does not stop the test that called it.
  void Reach(GameState state) {
    NewGame(Song(9));
    switch (state) {
      case GameState::Playing:
        run->StartGame();
        break;
      case GameState::AutoPlay:
        run->ListenToSong();
        run->StartGame();
        break;
      case GameState::Paused:
        run->StartGame();
        run->PauseGame();
        break;
      case GameState::GameOver:
        run->StartGame();
        run->ChangeStatusToGameOver();
        break;
      case GameState::Continue:
        run->StartGame();
        run->ChangeStatusToGameOver();
        run->ContinueGame(false);
        // A continue takes effect after a wait, so the stage is not Continue until the clock has
        // passed CONTINUE_WAIT. The extra 0.05 s avoids stopping right on the edge.
        world.StepSeconds(KeystrideGamePlay::CONTINUE_WAIT + 0.05);
        break;
      default:
        break;
    }
    ASSERT_EQ(run->CurrentGameStage(), state);
  }
};

TEST_F(RunStateTest, BoardReadsTouchesEveryFrameAndScrollsOnlyWhilePlaying) {
  const std::vector<std::string> touchesOnly = {"input"};
  const std::vector<std::string> touchesThenScroll = {"input", "scroll"};
  // Invalid has to come first: it exists only before the first game, and each later case calls
  // Reach, which prepares one.
  for (auto [state, expected] : {std::pair{GameState::Invalid, touchesOnly},
                                 {GameState::Initialized, touchesOnly},
                                 {GameState::Playing, touchesThenScroll},
                                 {GameState::Paused, touchesOnly},
                                 {GameState::GameOver, touchesOnly},
                                 {GameState::Continue, touchesOnly},
                                 {GameState::AutoPlay, touchesThenScroll}}) {
    SCOPED_TRACE(static_cast<int>(state));
    if (state != GameState::Invalid) Reach(state);  // a run before its first game is Invalid
    // Drops what was logged on the way to the stage, so the comparison covers exactly one frame.
    board.frameCalls.clear();
    board.scrollSpeeds.clear();
    world.Step();
    EXPECT_EQ(board.frameCalls, expected);
    // Two expected calls mean that the board scrolls, and then it must receive the run's current
    // speed once.
    const auto scrolls = expected.size() == 2 ? std::vector<float>{Speed()} : std::vector<float>{};
    EXPECT_EQ(board.scrollSpeeds, scrolls);
  }
}

TEST_F(RunStateTest, StartThenGameOverRaisesTheEventBeforeTheState) {
  // The fixture's constructor has already called Initialize, so this second call must not set the
  // board up again.
  run->Initialize();
  EXPECT_EQ(board.setups, 1);  // once per component
  NewGame(Song(9));
  EXPECT_FALSE(board.gameStarted);
  run->StartGame();
  EXPECT_EQ(run->CurrentGameStage(), GameState::Playing);
  EXPECT_TRUE(board.gameStarted);
  std::vector<GameState> seen;
  run->OnGameOver.Subscribe([&] { seen.push_back(run->CurrentGameStage()); });
  run->ProcessGameOverEvent();
  // The listener ran while the stage was still Playing, so code that handles this event cannot
  // rely on reading GameOver.
  EXPECT_EQ(seen, std::vector<GameState>{GameState::Playing});
  EXPECT_EQ(run->CurrentGameStage(), GameState::GameOver);
}

// A run whose start tile was not yet pressed resumes as not
// started, so the start tile (and Listen) still start it.
TEST_F(RunStateTest, BackgroundPausesAndReturnPassesToContinueUnlessTheRunIsOverOrNotStarted) {
  for (GameState before : {GameState::Initialized, GameState::Playing, GameState::GameOver}) {
    SCOPED_TRACE(static_cast<int>(before));
    Reach(before);
    const bool over = before == GameState::GameOver;
    const bool notStarted = before == GameState::Initialized;
    world.engine().SetApplicationPaused(true);
    EXPECT_EQ(run->CurrentGameStage(), over ? GameState::GameOver : GameState::Paused);
    world.engine().SetApplicationPaused(false);
    const GameState waiting = notStarted ? GameState::Initialized : GameState::Paused;
    // Returning does not resume at once: at 0.45 s the run still waits, and at 0.55 s it has moved
    // on. A run not started skips the visible pause and is Initialized throughout the wait.
    world.StepSeconds(0.45);
    EXPECT_EQ(run->CurrentGameStage(), over ? GameState::GameOver : waiting);
    world.StepSeconds(0.1);
    // After a game over only the continue offer may let the run go on.
    const GameState resumed = notStarted ? GameState::Initialized : GameState::Continue;
    EXPECT_EQ(run->CurrentGameStage(), over ? GameState::GameOver : resumed);
    EXPECT_EQ(run->Continues(), 0);  // a resume is not a paid continue
  }
}

// Quitting ends a scored run under way as its result; a run not started, or listened to, has
// nothing to record.
TEST_F(RunStateTest, QuittingRecordsTheRunOnlyOnceItHasStartedAndIsScored) {
  for (auto [state, recorded] : {std::pair{GameState::Initialized, false},
                                 {GameState::Playing, true},
                                 {GameState::Paused, true},
                                 {GameState::GameOver, true},
                                 {GameState::Continue, true},
                                 {GameState::AutoPlay, false}}) {
    SCOPED_TRACE(static_cast<int>(state));
    Reach(state);
    world.engine().EndRun();
    // The four cases before AutoPlay all record a result, so the false expected there also shows
    // that a new game does not inherit the earlier record.
    EXPECT_EQ(world.engine().Service<RunResult>().Recorded(), recorded);
    world.engine().SetApplicationPaused(false);
  }
}

struct FixedAds : AdsStatus {
  explicit FixedAds(bool on) : on(on) {}
  bool isAdsEnabled() const override { return on; }
  bool on;
};

TEST_F(RunStateTest, StartTileLoadsLongerWhenAdsAreOnAndTheNetworkIsReachable) {
  struct Case {
    const char* name;
    std::optional<bool> ads;  // none: no ads glue
    bool reachable;
    double ready;  // seconds until the start tile can be pressed
  };
  for (const Case& c :
       {Case{"no ads glue", std::nullopt, true, 0.5}, Case{"ads off", false, true, 0.5},
        Case{"ads on", true, true, 1.0}, Case{"ads on, offline", true, false, 0.5}}) {
    SCOPED_TRACE(c.name);
    FixedAds ads(c.ads.value_or(false));
    run->SetAdsStatus(c.ads ? &ads : nullptr);
    world.engine().Service<Network>().ForceReachable(c.reachable);
    NewGame(Song(9));
    EXPECT_TRUE(board.startLoading);
    // Checks 0.05 s either side of the expected moment, so loading that is too short fails as well
    // as loading that is too long.
    world.StepSeconds(c.ready - 0.05);
    EXPECT_TRUE(board.startLoading);
    world.StepSeconds(0.1);
    EXPECT_FALSE(board.startLoading);
    // The stub lives for one round of the loop, so the run must let go of its address before the
    // round ends.
    run->SetAdsStatus(nullptr);
  }
}

TEST_F(RunStateTest, ContinuePricesAndLimit) {
  struct Case {
    int32_t startingPrice;
    int32_t continuesBought;
    int32_t price;
  };
  // The price is the starting price to the power of continues bought plus one: 2 cubed is 8, and 1
  // stays 1. 10 to the power 21 does not fit in 32 bits and is capped at 2147483520, the largest
  // float below 2 to the power 31.
  for (const Case& c : {Case{2, 0, 2}, Case{2, 1, 4}, Case{2, 2, 8}, Case{3, 1, 9}, Case{1, 5, 1},
                        Case{10, 20, std::numeric_limits<int32_t>::max() - 127}}) {
    EXPECT_EQ(RunScore::ContinuePrice(c.startingPrice, c.continuesBought), c.price)
        << c.startingPrice << "^" << c.continuesBought + 1;
  }

  NewGame(Song(9));  // up to 3 continues
  run->StartGame();
  for (int i = 0; i < 3; ++i) {
    // The run asks the price of the continues it has sold: 2, 4, 8.
    EXPECT_EQ(run->GetPriceForContinuePlaying(), 2 << i);
    EXPECT_TRUE(run->CanContinue());
    // Counts as a purchase even though the run is still playing, so three calls use up the
    // configured limit of 3.
    run->ContinueGame(false);
  }
  EXPECT_FALSE(run->CanContinue());
  NewGame(Song(9));
  EXPECT_TRUE(run->CanContinue());  // a new game starts with none used
  run->ListenToSong();
  run->StartGame();
  EXPECT_FALSE(run->CanContinue());
  run->StopAutoPlay();
  NewGame(Song(9));
  run->ChangeStatusToGameOver();
  // The new game has used no continues, so the refusal below comes from the absent configuration,
  // not from the limit.
  GameManager::Instance().SetGameConfigs(nullptr);
  EXPECT_FALSE(run->CanContinue());
}

TEST_F(RunStateTest, BonusTilesPayADiamondOrALife) {
  ProfileHelper& profile = ProfileHelper::Instance();
  profile.InitializeUserData({});  // a new profile
  // The starting balances are read rather than assumed, so the checks hold whatever a new profile
  // is given.
  const int diamonds = profile.CurrentDiamond();
  const int lives = profile.CurrentLife();
  run->ProcessBonusTile(BonusType::Diamond);
  EXPECT_EQ(profile.CurrentDiamond(), diamonds + 1);
  // A diamond tile must leave the lives alone, which a check of the diamonds by itself would miss.
  EXPECT_EQ(profile.CurrentLife(), lives);
  run->ProcessBonusTile(BonusType::Life);
  EXPECT_EQ(profile.CurrentLife(), lives + 1);
}

}  // namespace
}  // namespace keystride::testing
