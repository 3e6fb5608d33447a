#include <gtest/gtest.h>

#include <functional>

#include "board_fixture.h"
#include "gameplay/counter.h"
#include "platform/core/game_object.h"
#include "platform/render/canvas.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"

namespace keystride::testing {
namespace {

TouchCover TouchAt(const InGameUIController& board, Vector3 at) {
  const Vector2 screen = board.BoardToScreen(at);
  return {1, TouchPhase::Began, {screen.x, screen.y, 0}};
}

// A column that is neither of the two given ones.
int OtherColumn(int a, int b) {
  for (int c = 0; c < 4; ++c) {
    if (c != a && c != b) return c;
  }
  return 0;
}

TEST_F(BoardTest, OnlyTheLowestClickableTileOrItsChordPartnerPlays) {
  std::vector<TileData> song = Song(30);
  song[1].subType = song[2].subType = TileType::Dual;
  song[2].startTime = song[1].startTime;
  NewGame(song);
  StartRun();
  Freeze();
  struct Case {
    int lowest;  // tiles played before
    int tile;
    bool allowed;
  };
  // Either neighbour of the lowest tile is allowed when that tile is part of a chord.
  const Case cases[] = {{0, 0, true},  {0, 1, false}, {1, 1, true}, {1, 2, true},
                        {1, 3, false}, {2, 1, true},  {2, 3, true}, {2, 4, false}};
  for (const Case& c : cases) {
    for (int i = 0; i < 12; ++i) Active(i).isClickable = i >= c.lowest;
    EXPECT_EQ(board->CanTouchNote(Active(c.tile)), c.allowed) << c.lowest << " " << c.tile;
  }
  for (int i = 0; i < 12; ++i) Active(i).isClickable = true;

  // A touch on a later tile is ignored: nothing played, the run goes on.
  Tap(Center(Active(3)));
  EXPECT_FALSE(Active(3).isFinish);
  EXPECT_EQ(run->CurrentState, GameState::Playing);
  Tap(Center(Active(0)));
  Tap(Center(Active(2)));  // the chord's second tile before its first
  Tap(Center(Active(1)));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Active(i).isFinish) << i;
  EXPECT_EQ(run->TilesConsumed(), 3);
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 3);
}

// Thresholds 1, 2 and 3: a player who plays every tile of the song has all three stars.
TEST_F(BoardTest, EachStarComesWithTheTapThatReachesIt) {
  NewGame(Song(3));
  StartRun();
  Freeze();
  std::vector<int32_t> stars;
  for (int i = 0; i < 3; ++i) {
    Tap(Center(Active(i)));
    stars.push_back(run->CurrentNumStar());
  }
  EXPECT_EQ(stars, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(BoardTest, WrongTouchOnlyBesideOneOfTheSixLowestTiles) {
  NewGame(Song(30));
  StartRun();
  Freeze();
  for (int row = 0; row < 7; ++row) {
    const NoteSimple& tile = Active(row);
    const int column = OtherColumn(tile.indexColumn, Active(row + 1).indexColumn);
    const Vector3 at{272.0f * column + 136, Center(tile).y, 0};
    EXPECT_EQ(board->CheckGameOver(TouchAt(*board, at)), row < 6) << row;
    EXPECT_FALSE(board->CheckGameOver(TouchAt(*board, Center(tile)))) << "on the tile " << row;
  }
  const int beside = (board->StartColumn() + 1) % 4;
  EXPECT_FALSE(board->CheckGameOver(TouchAt(*board, {272.0f * beside + 136, 479, 0})));
}

TEST_F(BoardTest, WrongTouchShowsTheRedTileAndEndsTheRunAfterItsSequence) {
  NewGame(Song(30));
  StartRun();
  Freeze();
  const NoteSimple& first = Active(0);
  const int column = OtherColumn(first.indexColumn, Active(1).indexColumn);
  input->Tap(1, board->BoardToScreen({272.0f * column + 136, Center(first).y, 0}));
  world.Step();
  ASSERT_EQ(run->CurrentState, GameState::GameOver);
  const double failedAt = world.engine().time().time;
  const GameObject* red = nullptr;
  for (Transform* child : board->LineRoot().children()) {
    if (child->gameObject().name() == "NoteDie") red = &child->gameObject();
  }
  ASSERT_NE(red, nullptr);
  EXPECT_FLOAT_EQ(red->transform().localPosition.x, 272.0f * column);
  EXPECT_FLOAT_EQ(red->transform().localPosition.y, first.Bottom());

  world.StepSeconds(1.15);
  EXPECT_TRUE(gameOvers.empty());
  world.StepSeconds(0.1);
  ASSERT_EQ(gameOvers.size(), 1u);
  EXPECT_NEAR(gameOvers[0] - failedAt, 1.2, 0.02);
  // The tile to play sits on the view's bottom edge, ready for a continue.
  EXPECT_NEAR(board->GetBottomPosition().y, first.Bottom(), 0.5);
  EXPECT_TRUE(first.isClickable);
}

TEST_F(BoardTest, PressOnAButtonOverTheBoardIsTheButtonsAlone) {
  NewGame(Song(30));
  StartRun();
  Freeze();
  const NoteSimple& first = Active(0);
  const int column = OtherColumn(first.indexColumn, Active(1).indexColumn);
  const Vector2 screen = board->BoardToScreen({272.0f * column + 136, Center(first).y, 0});
  GameObject& ui = world.engine().CreateGameObject("ui");
  Canvas& canvas = ui.AddComponent<Canvas>();
  Button& button = UIBuilder::AddButton(ui.transform(), "Pause", canvas.ScreenToCanvas(screen),
                                        {200, 200}, "", Color::White());
  int clicks = 0;
  button.onClick.Subscribe([&clicks] { ++clicks; });

  input->Tap(1, screen);  // an empty cell of the lowest row, under the button
  world.Step(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(run->CurrentState, GameState::Playing);
  ui.SetActive(false);
  input->Tap(1, screen);
  world.Step();
  EXPECT_EQ(run->CurrentState, GameState::GameOver);
}

// After a continue the board waits for a touch: one on the empty board resumes play without
// ending it, and the tile that failed is the one to play.
TEST_F(BoardTest, FirstTouchAfterAContinueResumesPlay) {
  NewGame(Song(30));
  StartRun();
  Freeze();
  const NoteSimple& first = Active(0);
  const int column = OtherColumn(first.indexColumn, Active(1).indexColumn);
  const Vector3 wrongCell{272.0f * column + 136, Center(first).y, 0};
  Tap(wrongCell);
  world.StepSeconds(1.3);
  ASSERT_EQ(gameOvers.size(), 1u);
  run->ContinueGame(false);
  world.StepSeconds(KeystrideGamePlay::CONTINUE_WAIT + 0.05);
  ASSERT_EQ(run->CurrentState, GameState::Continue);
  Freeze();
  Tap({wrongCell.x, board->GetBottomPosition().y + 240, 0});
  EXPECT_EQ(run->CurrentState, GameState::Playing);
  EXPECT_EQ(board->GetLastNoteCanTouch(), &first);
  Tap(Center(first));
  EXPECT_TRUE(first.isFinish);
  EXPECT_EQ(gameOvers.size(), 1u);
}

TEST_F(BoardTest, MissedTileBlinksAndEndsTheRunAfterItsSequence) {
  NewGame(Song(30));
  StartRun();
  SetBottom(959.9f);
  ASSERT_TRUE(world.StepUntil([&] { return run->CurrentState == GameState::GameOver; }, 10));
  const double failedAt = world.engine().time().time;
  NoteSimple& missed = Active(0);
  const float bottom = board->GetBottomPosition().y;
  world.StepSeconds(0.9);
  EXPECT_NEAR(board->GetBottomPosition().y, bottom - 480, 0.5);
  world.StepSeconds(0.35);
  EXPECT_TRUE(gameOvers.empty());
  world.StepSeconds(0.1);
  ASSERT_EQ(gameOvers.size(), 1u);
  EXPECT_NEAR(gameOvers[0] - failedAt, 1.3, 0.02);
  EXPECT_TRUE(missed.isClickable);
  world.StepSeconds(0.5);
  EXPECT_TRUE(missed._sprite->enabled());  // the blink ends visible
}

TEST_F(BoardTest, TwoFingersHoldTwoLongTilesEachOnItsOwn) {
  std::vector<TileData> song = Song(30);
  song[0] = Tile(0, 1, TileType::Dual, 1440);
  song[1] = Tile(0, 1, TileType::Dual, 1440);
  song[2].startTime = 1;
  NewGame(song);
  StartRun();
  Freeze();
  auto& a = static_cast<NoteMulti&>(Active(0));
  auto& b = static_cast<NoteMulti&>(Active(1));
  ASSERT_TRUE(a.isLongNote && b.isLongNote);
  Press({a.transform().localPosition.x + 136, a.Bottom() + 100, 0}, 1);
  Press({b.transform().localPosition.x + 136, b.Bottom() + 400, 0}, 2);
  ASSERT_TRUE(a.isFinish && b.isFinish);
  EXPECT_FLOAT_EQ(a.cacheYHeight, 320);  // at least two thirds of a short tile
  EXPECT_FLOAT_EQ(b.cacheYHeight, 560);  // 160 above the finger
  EXPECT_EQ(board->HeldTileCount(), 2u);
  EXPECT_EQ(board->GlowPool().shownCount(), 2u);

  run->speed.currentRunSpeed = 600;
  world.StepSeconds(0.5);
  Release(2);  // b's fill is below its top: it keeps its press point only
  EXPECT_FALSE(b.IsMoveCompleted());
  const float bFill = b.cacheYHeight;
  EXPECT_TRUE(world.StepUntil([&] { return a.IsMoveCompleted(); }, 200));
  world.Step();
  EXPECT_EQ(board->HeldTileCount(), 0u);
  EXPECT_FALSE(b.IsMoveCompleted());
  EXPECT_FLOAT_EQ(b.cacheYHeight, bFill);
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 2 + a.data->score - 1);
  // Pressing the released tile again does nothing.
  Tap({b.transform().localPosition.x + 136, board->GetBottomPosition().y + 300, 0}, 3);
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 2 + a.data->score - 1);
}

// The finger stays on the tile while a failure is shown and while the application is paused.
TEST_F(BoardTest, AHeldLongTileStopsFillingOnceTheRunLeavesPlay) {
  std::vector<TileData> song = Song(30);
  song[0] = Tile(0, 2, TileType::Normal, 1920);  // four rows, four points
  song[1].startTime = 2;
  struct Case {
    const char* name;
    std::function<void(const NoteMulti&)> leave;
    GameState state;
    size_t gameOvers;
  };
  const Case cases[] = {
      {"wrong touch beside it",
       [this](const NoteMulti& tile) {
         const float x = 272.0f * static_cast<float>((tile.indexColumn + 1) % 4) + 136;
         Tap({x, tile.Bottom() + 800, 0}, 2);
       },
       GameState::GameOver, 1},
      {"paused", [this](const NoteMulti&) { world.engine().SetApplicationPaused(true); },
       GameState::Paused, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gameOvers.clear();
    NewGame(song);
    StartRun();
    Freeze();
    auto& tile = static_cast<NoteMulti&>(Active(0));
    ASSERT_TRUE(tile.isLongNote);
    Press({tile.transform().localPosition.x + 136, tile.Bottom() + 100, 0});
    run->speed.currentRunSpeed = 600;
    world.StepSeconds(0.3);
    c.leave(tile);
    ASSERT_EQ(run->CurrentState, c.state);
    const float fill = tile.cacheYHeight;
    const int32_t score = Counter::GetQuantity(Counter::KeyScore);
    world.StepSeconds(5);
    EXPECT_EQ(gameOvers.size(), c.gameOvers);
    EXPECT_FALSE(tile.IsMoveCompleted());
    EXPECT_EQ(tile.cacheYHeight, fill);
    EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), score);
    Release();
  }
}

TEST_F(BoardTest, ListenModePlaysLongTilesThatFillByThemselves) {
  std::vector<TileData> song = Song(30);
  song[0] = Tile(0, 1, TileType::Normal, 960);
  song[1].startTime = 1;
  NewGame(song);
  board->PlayAutoGame();
  ASSERT_EQ(run->CurrentState, GameState::AutoPlay);
  auto& tile = static_cast<NoteMulti&>(Active(0));
  ASSERT_TRUE(world.StepUntil([&] { return tile.isFinish; }, 600));
  EXPECT_GE(tile.cacheYHeight, 320);
  EXPECT_TRUE(world.StepUntil([&] { return tile.IsMoveCompleted(); }, 600));
  EXPECT_GE(tile.cacheYHeight, static_cast<float>(tile.height));
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 0);  // nothing is scored in listen mode
}

}  // namespace
}  // namespace keystride::testing
