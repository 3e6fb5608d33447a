#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "gameplay/counter.h"
#include "gameplay/touch_router.h"
#include "platform/core/game_object.h"
#include "platform/render/canvas.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"

namespace keystride::testing {
namespace {

// Touches carry screen coordinates, so the board position is converted first. The result goes
// straight to CheckGameOver, which asks for the verdict on a touch without sending it through the
// input.
TouchCover TouchAt(const InGameUIController& board, Vector3 at) {
  const Vector2 screen = board.BoardToScreen(at);
  return {1, TouchPhase::Began, {screen.x, screen.y, 0}};
}

// A column that is neither of the two given ones.
int OtherColumn(int a, int b) {
  for (int c = 0; c < 4; ++c) {
    if (c != a && c != b) return c;
  }
  // Never reached: two excluded values leave at least two of the four columns, so the loop returns
  // first. For 0 and 1 it gives 2.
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
    for (int i = 0; i < 12; ++i) Active(i).SetClickable(i >= c.lowest);
    EXPECT_EQ(board->CanTouchNote(Active(c.tile)), c.allowed) << c.lowest << " " << c.tile;
  }
  for (int i = 0; i < 12; ++i) Active(i).SetClickable(true);

  // A touch on a later tile is ignored: nothing played, the run goes on.
  Tap(Center(Active(3)));
  EXPECT_FALSE(Active(3).GetFinish());
  EXPECT_EQ(run->CurrentGameStage(), GameState::Playing);
  Tap(Center(Active(0)));
  Tap(Center(Active(2)));  // the chord's second tile before its first
  Tap(Center(Active(1)));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Active(i).GetFinish()) << i;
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
    const int column = OtherColumn(tile.Column(), Active(row + 1).Column());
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
  const int column = OtherColumn(first.Column(), Active(1).Column());
  input->Tap(1, board->BoardToScreen({272.0f * column + 136, Center(first).y, 0}));
  world.Step();
  ASSERT_EQ(run->CurrentGameStage(), GameState::GameOver);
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
  EXPECT_TRUE(first.IsClickable());
}

TEST_F(BoardTest, PressOnAButtonOverTheBoardIsTheButtonsAlone) {
  NewGame(Song(30));
  StartRun();
  Freeze();
  const NoteSimple& first = Active(0);
  const int column = OtherColumn(first.Column(), Active(1).Column());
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
  EXPECT_EQ(run->CurrentGameStage(), GameState::Playing);
  ui.SetActive(false);
  input->Tap(1, screen);
  world.Step();
  EXPECT_EQ(run->CurrentGameStage(), GameState::GameOver);
}

// After a continue the board waits for a touch: one on the empty board resumes play without
// ending it, and the tile that failed is the one to play.
TEST_F(BoardTest, FirstTouchAfterAContinueResumesPlay) {
  NewGame(Song(30));
  StartRun();
  Freeze();
  const NoteSimple& first = Active(0);
  const int column = OtherColumn(first.Column(), Active(1).Column());
  const Vector3 wrongCell{272.0f * column + 136, Center(first).y, 0};
  Tap(wrongCell);
  world.StepSeconds(1.3);
  ASSERT_EQ(gameOvers.size(), 1u);
  run->ContinueGame(false);
  world.StepSeconds(KeystrideGamePlay::CONTINUE_WAIT + 0.05);
  ASSERT_EQ(run->CurrentGameStage(), GameState::Continue);
  Freeze();
  Tap({wrongCell.x, board->GetBottomPosition().y + 240, 0});
  EXPECT_EQ(run->CurrentGameStage(), GameState::Playing);
  EXPECT_EQ(board->GetLastNoteCanTouch(), &first);
  Tap(Center(first));
  EXPECT_TRUE(first.GetFinish());
  EXPECT_EQ(gameOvers.size(), 1u);
}

TEST_F(BoardTest, MissedTileBlinksAndEndsTheRunAfterItsSequence) {
  NewGame(Song(30));
  StartRun();
  SetBottom(959.9f);
  ASSERT_TRUE(world.StepUntil([&] { return run->CurrentGameStage() == GameState::GameOver; }, 10));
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
  EXPECT_TRUE(missed.IsClickable());
  world.StepSeconds(0.5);
  EXPECT_TRUE(missed.Picture()->enabled());  // the blink ends visible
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
  ASSERT_TRUE(a.IsLongNote() && b.IsLongNote());
  Press({a.transform().localPosition.x + 136, a.Bottom() + 100, 0}, 1);
  Press({b.transform().localPosition.x + 136, b.Bottom() + 400, 0}, 2);
  ASSERT_TRUE(a.GetFinish() && b.GetFinish());
  EXPECT_FLOAT_EQ(a.FillHeight(), 320);  // at least two thirds of a short tile
  EXPECT_FLOAT_EQ(b.FillHeight(), 560);  // 160 above the finger
  EXPECT_EQ(board->HeldTileCount(), 2u);
  EXPECT_EQ(board->GlowPool().shownCount(), 2u);

  run->HoldSpeed(600, run->GetSpeedRatio());
  world.StepSeconds(0.5);
  Release(2);  // b's fill is below its top: it keeps its press point only
  EXPECT_FALSE(b.IsMoveCompleted());
  const float bFill = b.FillHeight();
  EXPECT_TRUE(world.StepUntil([&] { return a.IsMoveCompleted(); }, 200));
  world.Step();
  EXPECT_EQ(board->HeldTileCount(), 0u);
  EXPECT_FALSE(b.IsMoveCompleted());
  EXPECT_FLOAT_EQ(b.FillHeight(), bFill);
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 2 + a.Data()->score - 1);
  // Pressing the released tile again does nothing.
  Tap({b.transform().localPosition.x + 136, board->GetBottomPosition().y + 300, 0}, 3);
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 2 + a.Data()->score - 1);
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
         const float x = 272.0f * static_cast<float>((tile.Column() + 1) % 4) + 136;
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
    ASSERT_TRUE(tile.IsLongNote());
    Press({tile.transform().localPosition.x + 136, tile.Bottom() + 100, 0});
    run->HoldSpeed(600, run->GetSpeedRatio());
    world.StepSeconds(0.3);
    c.leave(tile);
    ASSERT_EQ(run->CurrentGameStage(), c.state);
    const float fill = tile.FillHeight();
    const int32_t score = Counter::GetQuantity(Counter::KeyScore);
    world.StepSeconds(5);
    EXPECT_EQ(gameOvers.size(), c.gameOvers);
    EXPECT_FALSE(tile.IsMoveCompleted());
    EXPECT_EQ(tile.FillHeight(), fill);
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
  ASSERT_EQ(run->CurrentGameStage(), GameState::AutoPlay);
  auto& tile = static_cast<NoteMulti&>(Active(0));
  ASSERT_TRUE(world.StepUntil([&] { return tile.GetFinish(); }, 600));
  EXPECT_GE(tile.FillHeight(), 320);
  EXPECT_TRUE(world.StepUntil([&] { return tile.IsMoveCompleted(); }, 600));
  EXPECT_GE(tile.FillHeight(), static_cast<float>(tile.Height()));
  EXPECT_EQ(Counter::GetQuantity(Counter::KeyScore), 0);  // nothing is scored in listen mode
}

// Lays the lowest tiles' touch areas out again for a speed ratio, as a placement at that speed
// would.
void Refit(KeystrideGamePlay& run, const std::vector<NoteSimple*>& views, float ratio) {
  run.HoldSpeed(run.GetCurrentSpeed(), ratio);
  for (NoteSimple* view : views) {
    view->Setup(*view->Data(), {0, view->Bottom() - GameBoard::FixStartHeight, 0},
                view->TileIndex(), view->Column(), view->Height());
  }
}

// A played tile's wider area reaches into the next column: a tap near the next tile's edge, or
// at its top, plays that tile, at speed ratios 1 and 2.
TEST_F(BoardTest, TapsAtTheEdgesAndTopOfTheNextTilePlayIt) {
  struct Where {
    const char* name;
    float dx, dy;  // from the tile's corner facing the played tile, into the tile
  };
  const Where places[] = {{"bottom edge facing", 2, 10},
                          {"side facing, halfway", 2, 240},
                          {"top, facing side", 2, 470},
                          {"top centre", 136, 478}};
  for (const float ratio : {1.0f, 2.0f}) {
    for (const Where& where : places) {
      SCOPED_TRACE(std::string(where.name) + " at " + std::to_string(ratio));
      // Tiles 0 and 1 in neighbouring columns.
      for (uint64_t seed = 1;; ++seed) {
        world.engine().random().Seed(seed);
        NewGame(Song(30));
        if (std::abs(Active(0).Column() - Active(1).Column()) == 1) break;
      }
      StartRun();
      Freeze();
      Refit(*run, board->ActiveNotes(), ratio);
      Tap(Center(Active(0)));
      ASSERT_TRUE(Active(0).GetFinish());
      const NoteSimple& next = Active(1);
      const bool left = Active(0).Column() < next.Column();
      const Vector3 corner = next.transform().localPosition;
      Tap({left ? corner.x + where.dx : corner.x + 272 - where.dx, corner.y + where.dy, 0});
      EXPECT_TRUE(next.GetFinish());
      EXPECT_EQ(run->CurrentGameStage(), GameState::Playing);
    }
  }
}

// After a short long tile, the same column pressed again in the next row is a wrong cell, even
// inside the played tile's area; a second tap on its picture is nothing.
TEST_F(BoardTest, PressingTheColumnOfAPlayedLongTileAgainIsAWrongCell) {
  for (const float ratio : {1.0f, 2.0f}) {
    SCOPED_TRACE(ratio);
    std::vector<TileData> song = Song(30);
    song[0] = Tile(0, 0.625f, TileType::Normal, 600);  // a long tile 600 units tall
    song[1].startTime = 0.625f;
    NewGame(song);
    StartRun();
    Freeze();
    Refit(*run, board->ActiveNotes(), ratio);
    NoteSimple& played = Active(0);
    ASSERT_TRUE(played.IsLongNote());
    Press(Center(played));
    Release();
    ASSERT_TRUE(played.GetFinish());
    Tap(Center(played));
    EXPECT_EQ(run->CurrentGameStage(), GameState::Playing);
    const float above = played.Bottom() + 600 + 100;  // in the played tile's area, not its picture
    Tap({played.transform().localPosition.x + 136, above, 0});
    EXPECT_EQ(run->CurrentGameStage(), GameState::GameOver);
    world.StepSeconds(1.5);
  }
}

// A long tile taller than its base touch area answers at its top.
TEST_F(BoardTest, ALongTileAnswersAtItsTop) {
  std::vector<TileData> song = Song(30);
  song[0] = Tile(0, 1.5f, TileType::Normal, 1440);  // three tiles tall
  song[1].startTime = 1.5f;
  NewGame(song);
  StartRun();
  Freeze();
  NoteSimple& tall = Active(0);
  ASSERT_EQ(tall.Height(), 1440);
  const Vector3 at = tall.transform().localPosition;
  Press({at.x + 136, at.y + 1430, 0});
  EXPECT_TRUE(tall.GetFinish());
  EXPECT_EQ(board->HeldTileCount(), 1u);
  Release();
}

// Focus lost before the start tile is pressed leaves the run waiting for it.
TEST_F(BoardTest, AFocusLostBeforeTheStartLeavesTheRunNotStarted) {
  NewGame(Song(30));
  world.engine().SetApplicationPaused(true);
  world.engine().SetApplicationPaused(false);
  world.StepSeconds(1);
  const int column = (board->StartColumn() + 1) % 4;
  Tap({272.0f * column + 136, 1200, 0});  // the empty board
  EXPECT_EQ(run->CurrentGameStage(), GameState::Initialized);
  StartRun();
}

// A tile view as the router sees it: a cell of `column` from `bottom`, `height` tall, its area
// grown by `e` (a quarter below, three quarters above) and 50 units to each side.
RouterTile Cell(int column, float bottom, float height = 480, float e = 200) {
  RouterTile tile;
  tile.column = column;
  tile.picture = {272.0f * static_cast<float>(column), bottom, 272, height};
  tile.area = {tile.picture.x - 25, bottom - e / 4, 322, height + e};
  return tile;
}

// The decision of a press, without a scene: a played tile in column 1, the tile to play above it
// in column 2 and a later one in column 0; the start tile in column 3.
TEST(TouchRouterRules, OnlyATileThatCanStillBePlayedAnswers) {
  using Kind = TouchAction::Kind;
  RouterBoard board;
  board.state = GameState::Playing;
  board.tiles = {Cell(1, 480), Cell(2, 960), Cell(0, 1440)};
  board.tiles[0].clickable = false;
  board.tiles[1].firstNote = 64;
  board.start = Cell(3, 0);
  board.view = {0, 0, 1088, 1934};
  struct Case {
    const char* name;
    GameState state;
    BoardPress press;
    Kind kind;
    int tile;
  };
  const Case cases[] = {
      {"the tile to play", GameState::Playing, BoardPress::At({680, 1200}), Kind::PlayTile, 1},
      {"its edge inside the played tile's area", GameState::Playing, BoardPress::At({546, 970}),
       Kind::PlayTile, 1},
      {"above the played tile, in its area", GameState::Playing, BoardPress::At({408, 1060}),
       Kind::WrongCell, -1},
      {"the played tile's picture", GameState::Playing, BoardPress::At({408, 700}), Kind::TouchTile,
       -1},
      {"a later tile", GameState::Playing, BoardPress::At({136, 1600}), Kind::TouchTile, -1},
      {"an empty cell of a low row", GameState::Playing, BoardPress::At({952, 1200}),
       Kind::WrongCell, -1},
      {"the start tile's row", GameState::Playing, BoardPress::At({136, 300}), Kind::None, -1},
      {"off the view", GameState::Playing, BoardPress::At({952, 2000}), Kind::None, -1},
      {"an empty cell after a continue", GameState::Continue, BoardPress::At({952, 1200}),
       Kind::Resume, -1},
      {"the tile after a continue", GameState::Continue, BoardPress::At({680, 1200}),
       Kind::PlayTile, 1},
      {"the start tile", GameState::Initialized, BoardPress::At({952, 240}), Kind::PressStart, -1},
      {"the board before the start", GameState::Initialized, BoardPress::At({680, 1200}),
       Kind::None, -1},
      {"the over run", GameState::GameOver, BoardPress::At({680, 1200}), Kind::None, -1},
      // What a keyboard presses.
      {"its column", GameState::Playing, BoardPress::InColumn(2), Kind::PlayTile, 1},
      {"another column", GameState::Playing, BoardPress::InColumn(3), Kind::WrongCell, -1},
      {"the played tile's column", GameState::Playing, BoardPress::InColumn(1), Kind::WrongCell,
       -1},
      {"the lowest tile", GameState::Playing, BoardPress::LowestTile(), Kind::PlayTile, 1},
      {"its first note", GameState::Playing, BoardPress::WithFirstNote(64), Kind::PlayTile, 1},
      {"another note", GameState::Playing, BoardPress::WithFirstNote(65), Kind::WrongCell, -1},
      {"a key after a continue", GameState::Continue, BoardPress::WithFirstNote(65), Kind::Resume,
       -1},
      {"the start tile's column", GameState::Initialized, BoardPress::InColumn(3), Kind::PressStart,
       -1},
      {"another column before the start", GameState::Initialized, BoardPress::InColumn(0),
       Kind::None, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board.state = c.state;
    board.startShown = c.state == GameState::Initialized;
    const TouchAction action = TouchRouter::Route(board, c.press);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.tile, c.tile);
    EXPECT_EQ(action.resume, c.state == GameState::Continue && c.kind != Kind::None);
  }
  // A key's wrong cell is the cell it means, in the row of the tile to play.
  board.state = GameState::Playing;
  board.startShown = false;
  EXPECT_EQ(TouchRouter::Route(board, BoardPress::InColumn(3)).point, (Vector2{952, 1320}));
  // A start tile still loading answers nothing; a chord's partner answers with its tile.
  board.state = GameState::Initialized;
  board.startShown = true;
  board.start.clickable = false;
  EXPECT_EQ(TouchRouter::Route(board, BoardPress::At({952, 240})).kind, Kind::None);
  board.state = GameState::Playing;
  board.tiles = {Cell(1, 480), Cell(3, 480)};
  board.tiles[0].chord = board.tiles[1].chord = true;
  EXPECT_EQ(TouchRouter::Route(board, BoardPress::At({952, 700})).tile, 1);
  EXPECT_EQ(TouchRouter::Route(board, BoardPress::At({408, 700})).tile, 0);
}

}  // namespace
}  // namespace keystride::testing
