/*
 * Checks how consumed tiles and points turn into stars, crowns, counters and the interface's
 * reactions. TileFinished counts a tile, and IncreaseAndShowScore adds the points and then checks
 * for an award, so a threshold passed by tiles alone waits for the next score call. The run tests
 * use the fake board and the effect log, and add a RunHud when they need labels, rows or overlays.
 * The last two tests use RunScore and Counter directly, without a run. Widgets are assigned to the
 * interface before NewGame, so that the reset reaches them.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gameplay/counter.h"
#include "gameplay/info_tile.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/record_view.h"
#include "gameplay/run_hud.h"
#include "gameplay/run_score.h"
#include "platform/render/canvas_group.h"
#include "platform/render/label.h"
#include "run_fixture.h"

namespace keystride::testing {
namespace {

// The run's interface follows the run's events.
class RunScoreTest : public RunTest {
 protected:
  // Created on first use, so tests of bare scoring run without an interface. Tests assign just the
  // widgets they look at, which means the interface also has to work with the others unset.
  RunHud& Hud() {
    if (!hud) {
      hud = &world.engine().CreateGameObject("hud").AddComponent<RunHud>();
      hud->SetEffects(&effects);
      hud->Attach(*run);
    }
    return *hud;
  }

  RunHud* hud = nullptr;
};

TEST_F(RunScoreTest, StarThresholdsFromTheTileCount) {
  // The records are three star thresholds, three crown thresholds and a sentinel of 100000 times
  // the tile count. The third is rounded down before it is multiplied: 100 tiles give 33, then 2 ×
  // 33 = 66 and 4 × 33 = 132, not 133. With one or two tiles the third is 0, so those thresholds
  // are 0 as well.
  struct Case {
    int tiles;
    std::array<int32_t, 7> records;
  };
  for (const Case& c : {Case{1, {0, 0, 1, 0, 2, 3, 100000}}, Case{2, {0, 0, 2, 0, 4, 6, 200000}},
                        Case{100, {33, 66, 100, 132, 200, 300, 10000000}}}) {
    SCOPED_TRACE(c.tiles);
    NewGame(Song(c.tiles));
    EXPECT_EQ(run->StarRecords(), c.records);
  }
  // The last case is still loaded, so the first star is 33 - 10 = 23 tiles away.
  Play(10);
  EXPECT_EQ(run->GetNumTileTillNextStar(0), 23);
  EXPECT_EQ(run->GetNumTileTillNextStar(6), 10000000 - 10);
  // An index outside 0 to 6 gives -1, on either side of the range.
  EXPECT_EQ(run->GetNumTileTillNextStar(-1), -1);
  EXPECT_EQ(run->GetNumTileTillNextStar(7), -1);
}

// A star or crown comes at the first score change once its threshold of played tiles is
// reached, whatever the speed is doing: running a change, or already at its maximum.
TEST_F(RunScoreTest, StarsAndCrownsAtTheirThresholdsWhateverTheSpeed) {
  struct Case {
    const char* name;
    float tileLength;
    float maxBPM;
  };
  // The base speed is twice the tile length. The cases give base 1 with maximum 3, base 1 with
  // maximum 1, and base 5, which is above the start-ramp threshold of 2.
  for (const Case& c : {Case{"below the maximum", 0.5f, 360}, Case{"at the maximum", 0.5f, 120},
                        Case{"start ramp running", 2.5f, 360}}) {
    SCOPED_TRACE(c.name);
    SetTileLength(c.tileLength);
    NewGame(Song(9), c.maxBPM, {1, 1.1f, 1.25f, 1.5f, 1.8f, 2.5f});
    run->StartGame();
    // Thresholds 3, 6, 9, 12, 18, 27: each award comes with the tile that reaches it.
    EXPECT_EQ(AwardTiles(40), (std::vector<int>{3, 6, 9, 12, 18, 27}));
    // The totals are the same in each case because NewGame starts the counters from zero;
    // otherwise the second case would read 12 stars.
    EXPECT_EQ(Counter::GetQuantity(Counter::KeyStar), 6);
    EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 40);
  }
}

TEST_F(RunScoreTest, APassedThresholdIsAwardedAtTheNextCheckOnePerCheck) {
  NewGame(Song(9));
  run->StartGame();
  // TileFinished on its own never checks for an award, which is how three thresholds can be left
  // behind at once.
  for (int i = 0; i < 10; ++i) run->TileFinished();  // past 3, 6 and 9 without a score change
  std::vector<int32_t> counts;
  for (int i = 0; i < 4; ++i) {
    run->IncreaseAndShowScore(i == 0 ? 1 : 0);  // a completion worth nothing more checks too
    counts.push_back(run->CurrentNumStar());
  }
  // Ten tiles pass 3, 6 and 9 but not 12, so the fourth check finds nothing to award.
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3, 3}));

  // Two tiles: thresholds 0, 0, 2, 0, 4, 6.
  NewGame(Song(2));
  run->StartGame();
  // Thresholds are taken in order, one per check. Tiles 1 and 2 take the two zeros, tile 3 takes
  // the threshold of 2, and tile 4 the zero behind it, which had to wait its turn. Tile 5 takes 4
  // and tile 6 takes 6.
  EXPECT_EQ(AwardTiles(8), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(RunScoreTest, ScoreLabelEncouragementAndReplayFromNothing) {
  Label& score = world.engine().CreateGameObject("score").AddComponent<Label>();
  Label& courage = world.engine().CreateGameObject("courage").AddComponent<Label>();
  Hud().score = &score;
  Hud().courage = &courage;
  Hud().courageWords = {"Good", "Great"};
  Hud().courageColors = {Color::Rgb(0xff0000), Color::Rgb(0x00ff00)};
  NewGame(Song(9));
  EXPECT_EQ(score.text, "0");
  EXPECT_TRUE(courage.text.empty());
  run->StartGame();
  Play(4);
  // Two points in one call: the label reaches 4 + 2 = 6, but the effects count calls, not points,
  // so there are five of each.
  run->IncreaseAndShowScore(2);
  EXPECT_EQ(score.text, "6");
  EXPECT_EQ(std::count(effects.shown.begin(), effects.shown.end(), "pulse"), 5);
  EXPECT_EQ(std::count(effects.shown.begin(), effects.shown.end(), "courage"), 5);
  // Either word may be picked, so the test accepts both and checks that the colour has the same
  // index as the word.
  ASSERT_TRUE(courage.text == "Good" || courage.text == "Great");
  EXPECT_EQ(courage.color, Hud().courageColors[courage.text == "Good" ? 0 : 1]);

  // A gain of zero or less changes neither the label nor the encouragement. The zero still checks
  // for an award, but four consumed tiles are short of the second threshold, 6.
  run->IncreaseAndShowScore(-1);
  run->IncreaseAndShowScore(0);
  EXPECT_EQ(score.text, "6");
  EXPECT_EQ(std::count(effects.shown.begin(), effects.shown.end(), "courage"), 5);

  // A replay of a song that ended between the first and second star starts from nothing.
  ASSERT_EQ(run->CurrentNumStar(), 1);
  NewGame(Song(9));
  EXPECT_EQ(run->CurrentNumStar(), 0);
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyStar), 0);
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 0);
  EXPECT_EQ(score.text, "0");
  EXPECT_EQ(run->TilesConsumed(), 0);
}

TEST_F(RunScoreTest, ListenModeScoresNothingAndEndsThroughTheGameOverEvent) {
  NewGame(Song(9), 360, {1.5f, 1.6f, 1.7f, 1.8f, 1.9f});
  // Must come before StartGame, which then enters AutoPlay instead of Playing.
  run->ListenToSong();
  run->StartGame();
  EXPECT_EQ(run->CurrentGameStage(), GameState::AutoPlay);
  EXPECT_FLOAT_EQ(Speed(), 1.5f);
  EXPECT_FALSE(run->CanContinue());
  // Thirty tiles would pass all six thresholds of a nine-tile song (the last is 27), so a star
  // count of 0 and an unchanged speed show that listening bypasses awards altogether.
  Play(30);
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 0);
  EXPECT_EQ(run->CurrentNumStar(), 0);
  EXPECT_FLOAT_EQ(Speed(), 1.5f);

  std::vector<GameState> seen;
  run->OnGameOver.Subscribe([&] { seen.push_back(run->CurrentGameStage()); });
  run->StopAutoPlay();
  // Here listeners already see GameOver, whereas ProcessGameOverEvent raises the event while the
  // stage is still Playing.
  EXPECT_EQ(seen, std::vector<GameState>{GameState::GameOver});
  EXPECT_EQ(run->CurrentGameStage(), GameState::GameOver);
}

// A row of three icons under a fading group.
RecordView& MakeRecordView(Engine& engine, const char* name) {
  GameObject& object = engine.CreateGameObject(name);
  RecordView& view = object.AddComponent<RecordView>();
  view._canvasGroup = &object.AddComponent<CanvasGroup>();
  for (int i = 0; i < 3; ++i) {
    view._recordItems.push_back(&engine.CreateGameObject("icon", &object.transform()));
  }
  object.SetActive(false);
  return view;
}

// Reads each icon's own flag, so the result also holds while the row itself is hidden.
std::vector<bool> Lit(const RecordView& view) {
  std::vector<bool> lit;
  for (GameObject* icon : view._recordItems) lit.push_back(icon->activeSelf());
  return lit;
}

TEST_F(RunScoreTest, RecordViewLightsIconsAndFades) {
  RecordView& view = MakeRecordView(world.engine(), "stars");
  view.ShowNumRecord(2);
  EXPECT_EQ(Lit(view), (std::vector<bool>{true, true, false}));
  view.ShowNumRecord(4);  // more than the row holds: unchanged
  EXPECT_EQ(Lit(view), (std::vector<bool>{true, true, false}));
  view.ShowNumRecord(0);
  EXPECT_EQ(Lit(view), (std::vector<bool>{false, false, false}));

  // Starts the fade from nothing, so 0.25 s of a 0.5 s fade lands near 0.5. The tolerance allows
  // for whole frames.
  view._canvasGroup->alpha = 0;
  view.SetVisible(true, 0.5f);
  EXPECT_TRUE(view.IsShown());  // active at once, then fading in
  world.StepSeconds(0.25);
  EXPECT_NEAR(view._canvasGroup->alpha, 0.5f, 0.05f);
  view.SetVisible(false, 0.5f);  // replaces the fade in
  // The object stays active until the fade-out has ended: it is still shown at 0.3 s and gone at
  // 0.6 s.
  world.StepSeconds(0.3);
  EXPECT_TRUE(view.IsShown());
  world.StepSeconds(0.3);
  EXPECT_FALSE(view.IsShown());
  EXPECT_EQ(view._canvasGroup->alpha, 0);

  // A duration of zero applies at once, without a frame in between.
  view.SetVisible(true, 0);
  EXPECT_TRUE(view.IsShown());
  EXPECT_EQ(view._canvasGroup->alpha, 1);
}

TEST_F(RunScoreTest, AwardsShowTheirRowTriggersAndEffects) {
  RecordView& stars = MakeRecordView(world.engine(), "stars");
  RecordView& crowns = MakeRecordView(world.engine(), "crowns");
  GameObject& endless = world.engine().CreateGameObject("endless");
  endless.SetActive(false);
  Hud().stars = &stars;
  Hud().crowns = &crowns;
  Hud().endless = &endless;
  NewGame(Song(9));
  run->StartGame();

  PlayToNextAward();
  EXPECT_TRUE(effects.Has("trigger:FirstStar"));
  EXPECT_TRUE(stars.IsShown());
  EXPECT_EQ(Lit(stars), (std::vector<bool>{true, false, false}));
  world.StepSeconds(1.0);
  PlayToNextAward();  // the row stays 1.25 s after the latest award
  EXPECT_TRUE(effects.Has("limit:10") && effects.Has("bubbles:1"));
  EXPECT_EQ(Lit(stars), (std::vector<bool>{true, true, false}));
  // Two seconds after the first award but one after the second: a timer that was not restarted
  // would have hidden the row by now. At 1.6 s both the wait and the fade-out are over.
  world.StepSeconds(1.0);
  EXPECT_TRUE(stars.IsShown());
  world.StepSeconds(0.6);
  EXPECT_FALSE(stars.IsShown());

  PlayToNextAward();
  EXPECT_TRUE(effects.Has("limit:50"));
  EXPECT_TRUE(endless.activeSelf());
  world.StepSeconds(1.3);
  EXPECT_FALSE(endless.activeSelf());

  PlayToNextAward();
  EXPECT_TRUE(effects.Has("trigger:FirstCrown") && effects.Has("snow:1"));
  EXPECT_TRUE(crowns.IsShown());
  EXPECT_EQ(Lit(crowns), (std::vector<bool>{true, false, false}));
  // Two awards with no frame between them: the crown row must still end with three icons lit.
  // Crowns are counted from the fourth award on.
  PlayToNextAward();
  PlayToNextAward();
  EXPECT_TRUE(effects.Has("trigger:SecondCrown") && effects.Has("trigger:ThirdCrown"));
  EXPECT_EQ(Lit(crowns), (std::vector<bool>{true, true, true}));

  // A reset hides a shown row at once, with its icons out, and the pending fade-out is gone.
  effects.shown.clear();
  NewGame(Song(9));
  EXPECT_FALSE(crowns.IsShown());
  EXPECT_EQ(Lit(crowns), (std::vector<bool>{false, false, false}));
  // The log was emptied just before the reset, so this is exactly what a reset shows, in this
  // order.
  EXPECT_EQ(effects.shown, (std::vector<std::string>{"trigger:Reset", "bubbles:0", "snow:0"}));
}

TEST_F(RunScoreTest, ResetShowsTheSongCardAndTheStartOverlay) {
  GameObject& card = world.engine().CreateGameObject("card");
  InfoTile& info = card.AddComponent<InfoTile>();
  info.SetLabels(world.engine().CreateGameObject("title").AddComponent<Label>(),
                 world.engine().CreateGameObject("best").AddComponent<Label>());
  GameObject& overlay = world.engine().CreateGameObject("overlay");
  GameObject& stop = world.engine().CreateGameObject("stop");
  Hud().infoTile = &info;
  Hud().startOverlay = &overlay;
  Hud().stopAutoPlay = &stop;
  // Hidden beforehand, so finding it active later proves that the reset turned it on.
  overlay.SetActive(false);
  NewGame(Song(3));
  EXPECT_EQ(info.Title()->text, "Song");
  EXPECT_EQ(info.HighScore()->text, "0");  // no best score yet
  EXPECT_TRUE(overlay.activeSelf());
  EXPECT_FALSE(stop.activeSelf());
  EXPECT_EQ(run->CurrentGameStage(), GameState::Initialized);
  EXPECT_EQ(board.resets, 1);
  run->StartGame();
  EXPECT_FALSE(overlay.activeSelf());
  EXPECT_TRUE(board.gameStarted);
}

// The tallies on their own: thresholds, one award per check, continues and their price.
TEST(RunScoreRules, AwardsOnePerCheckAndContinuesAtARisingPrice) {
  RunScore score;
  score.Reset(9);  // thresholds 3, 6, 9, 12, 18, 27
  std::vector<int32_t> awardedAt;
  for (int tile = 1; tile <= 30; ++tile) {
    // Counts the tile before the check, so an award falls on the tile that reaches its threshold,
    // not on the one after.
    score.TileFinished();
    if (score.CheckAward()) awardedAt.push_back(tile);
  }
  EXPECT_EQ(awardedAt, (std::vector<int32_t>{3, 6, 9, 12, 18, 27}));
  EXPECT_EQ(score.Stars(), RunScore::MAX_NUM_STAR);
  EXPECT_FALSE(score.CheckAward());  // the sentinel is never reached
  // The sentinel is 9 × 100000, less the 30 tiles consumed.
  EXPECT_EQ(score.TilesTillRecord(6), 900000 - 30);
  // The distance is measured from the tiles consumed so far: after 30 tiles it reads back as 4,
  // not as 4 - 30.
  score.SetTilesTillRecord(6, 4);
  EXPECT_EQ(score.TilesTillRecord(6), 4);

  RunScore late;
  late.Reset(9);
  for (int i = 0; i < 10; ++i) late.TileFinished();  // past three thresholds unchecked
  // Three separate calls, each making one award. The next one fails because ten tiles are short of
  // 12.
  EXPECT_TRUE(late.CheckAward() && late.CheckAward() && late.CheckAward());
  EXPECT_FALSE(late.CheckAward());

  EXPECT_TRUE(late.ContinuesLeft(2));
  // The argument is the starting price, raised to one more than the continues bought: 3, then 3 ×
  // 3 = 9. ContinuesLeft takes the limit, so the second purchase uses up a limit of 2.
  EXPECT_EQ(late.NextContinuePrice(3), 3);
  late.ContinueBought();
  EXPECT_EQ(late.NextContinuePrice(3), 9);
  late.ContinueBought();
  EXPECT_FALSE(late.ContinuesLeft(2));
  late.Reset(9);
  EXPECT_EQ(late.Continues(), 0);
  EXPECT_EQ(late.Stars(), 0);
  EXPECT_EQ(late.Consumed(), 0);
}

TEST(CounterTest, CountsPerKeyAndEachWorldStartsEmpty) {
  {
    // The inner scope ends this world before the next one is made. The counters are reached
    // through static calls, so a leftover 5 would show up in the first check below.
    TestWorld earlier;
    Counter::Count(Counter::KeyScore, 5);
  }
  TestWorld world;
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 0);
  // Count returns the new total for its key, not the amount added, so 3 and then 4 give 7. The
  // star key stays at 0 meanwhile.
  EXPECT_EQ(Counter::Count(Counter::KeyScore, 3), 3);
  EXPECT_EQ(Counter::Count(Counter::KeyScore, 4), 7);
  EXPECT_EQ(Counter::Count(Counter::KeyStar, 0), 0);
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 7);
  Counter::Clear();
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 0);
}

}  // namespace
}  // namespace keystride::testing
