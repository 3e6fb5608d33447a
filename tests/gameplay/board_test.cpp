#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"
#include "gameplay/note_bonus.h"
#include "platform/core/game_object.h"
#include "platform/input/box_collider_2d.h"
#include "platform/render/null_renderer.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/image.h"
#include "song/midi_player.h"

namespace keystride::testing {
namespace {

// A song whose tile i sounds key 21 + i: the piano holds the keys of the tiles near the stream's
// place, those of the board's tiles among them, and frees the rest as the stream moves on.
TEST_F(BoardTest, ThePianoHoldsTheKeysOfTheTilesAroundTheStreamsPlace) {
  TileList song;
  for (int i = 0; i < 80; ++i) {
    song.push_back(Tile(0.5f * static_cast<float>(i)));
    NoteData note;
    note.nodeID = 21 + i;
    note.timeAppear = 0.5f * static_cast<float>(i);
    song.AddNote(note);
  }
  std::vector<TileData> tiles(song.begin(), song.end());
  NewGame(tiles);
  const MidiPlayer& piano = MidiPlayer::Instance();
  auto held = [&](int tile) { return piano.pianoSoundIndexByID.contains(21 + tile); };
  EXPECT_TRUE(held(0));
  // The twelve tiles placed at the start: the window moved once they were eight.
  EXPECT_TRUE(held(KeystrideGamePlay::KEY_WINDOW_STEP + KeystrideGamePlay::KEY_WINDOW_AHEAD - 1));
  EXPECT_FALSE(held(60));
  EXPECT_TRUE(piano.pianoSoundIndexByID.contains(InGameUIController::PIANO_NOTE_GAME_OVER));

  for (int i = 0; i < 36; ++i) run->GenerateNextTile();  // 48 placed
  world.Step();
  EXPECT_FALSE(held(0));
  EXPECT_TRUE(held(48 - KeystrideGamePlay::KEY_WINDOW_BEHIND));
  EXPECT_TRUE(held(60));
  EXPECT_TRUE(piano.pianoSoundIndexByID.contains(InGameUIController::PIANO_NOTE_GAME_OVER));
}

TEST_F(BoardTest, ResetPlacesTwelveViewsFromFullPoolsAboveTheStartTile) {
  NewGame(Song(30));
  ASSERT_EQ(board->GetCountNoteActive(), KeystrideGamePlay::TILES_PLACED_AT_RESET);
  EXPECT_EQ(board->IdleSimpleCount(), 0u);
  EXPECT_EQ(board->IdleMultiCount(), 12u);
  EXPECT_FLOAT_EQ(Active(0).Bottom(), 480);
  EXPECT_FLOAT_EQ(Active(1).Bottom(), 960);
  for (const NoteSimple* note : board->ActiveNotes()) {
    EXPECT_FLOAT_EQ(note->transform().localPosition.x, 272.0f * note->Column());
    EXPECT_NE(note->gameObject().name().find("simple_"), std::string::npos);
  }
  EXPECT_FLOAT_EQ(board->StartTile().transform().localPosition.x, 272.0f * board->StartColumn());

  // A second reset returns every view before placing again: no view is made on demand.
  NewGame(Song(30));
  EXPECT_EQ(board->GetCountNoteActive(), 12);
  EXPECT_EQ(board->IdleSimpleCount(), 0u);
}

// Ratios below 1 come from the start and continue ramps, which begin at a crawl; the touch
// area then still covers the picture (272 wide, 480 tall for a short tile, the whole height of a
// long one, 700 at least: here 960).
TEST_F(BoardTest, TouchAreaGrowsWithTheSpeedRatioAndNeverShrinksBelowThePicture) {
  struct Case {
    float ratio, width, height, lift;
    float longHeight;
  };
  const Case cases[] = {{0, 322, 480, 0, 960},      {0.0025f, 272, 480, 0, 960},
                        {0.5f, 272, 560, 20, 960},  {0.9f, 289.8f, 656, 44, 1036},
                        {1, 322, 680, 50, 1060},    {1.1f, 354.2f, 704, 56, 1084},
                        {2, 386.4f, 920, 110, 1300}};
  std::vector<TileData> song = Song(30);
  song[1] = Tile(0.5f, 1, TileType::Normal, 960);
  NewGame(song);
  NoteSimple& note = Active(0);
  NoteSimple& longNote = Active(1);
  ASSERT_TRUE(longNote.IsLongNote());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    run->HoldSpeed(run->GetCurrentSpeed(), c.ratio);
    note.Setup(*note.Data(), {0, -660, 0}, 0, 0, 480);
    EXPECT_NEAR(note.Box()->size.x, c.width, 0.01);
    EXPECT_NEAR(note.Box()->size.y, c.height, 0.01);
    EXPECT_NEAR(note.Box()->offset.y - note.ColliderOffset().y, c.lift, 0.01);
    longNote.Setup(*longNote.Data(), {0, -180, 0}, 1, 1, 960);
    EXPECT_NEAR(longNote.Box()->size.x, c.width, 0.01);
    EXPECT_NEAR(longNote.Box()->size.y, c.longHeight, 0.01);
    // From a quarter of the growth below the foot to three quarters above the top.
    const float grown = c.longHeight - 960;
    EXPECT_NEAR(longNote.Box()->offset.y - longNote.Box()->size.y / 2, -grown / 4, 0.01);
    EXPECT_NEAR(longNote.Box()->offset.y + longNote.Box()->size.y / 2, 960 + 3 * grown / 4, 0.01);
  }
}

// A long tile is drawn as the short tile's black picture, inside its own cell of the board; its
// fill climbs inside that picture, and once completed it fades to a shade of that black.
TEST_F(BoardTest, LongTileIsTheBlackTileInItsOwnCellAndFadesAsOne) {
  std::vector<TileData> song = Song(30);
  song[1] = Tile(0.5f, 1, TileType::Normal, 960);
  NewGame(song);
  StartRun();
  Freeze();
  NoteSimple& shortTile = Active(0);
  auto& longTile = static_cast<NoteMulti&>(Active(1));
  ASSERT_TRUE(longTile.IsLongNote());
  const Color black = shortTile.Picture()->color;
  EXPECT_EQ(longTile.Picture()->color, black);

  const Vector3 at = longTile.transform().position();
  const Rect cell{at.x, at.y, InGameUIController::TileWidth, static_cast<float>(longTile.Height())};
  auto inside = [](const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.xMax() <= outer.xMax() && inner.y >= outer.y &&
           inner.yMax() <= outer.yMax();
  };
  const Rect picture = UIRect::Of(longTile.Picture()->gameObject()).WorldRect();
  EXPECT_TRUE(inside(picture, cell));
  EXPECT_GT(picture.height, cell.height - 10);

  longTile.Press(nullptr);
  longTile.OnShowUIWhenPress({at.x + 100, at.y + 400, 0});
  EXPECT_TRUE(inside(UIRect::Of(longTile.FillPicture()->gameObject()).WorldRect(), picture));
  longTile.IncreaseActiveHeight(2000);  // to the top
  ASSERT_TRUE(longTile.IsMoveCompleted());
  EXPECT_TRUE(inside(UIRect::Of(longTile.FillPicture()->gameObject()).WorldRect(), picture));
  world.StepSeconds(0.2);
  EXPECT_EQ(longTile.Picture()->color, black.WithAlpha(0.25f));
}

TEST_F(BoardTest, BonusTileStandsTwoColumnsAway) {
  NewGame(Song(30));
  const int expected[] = {2, 3, 0, 1};
  for (int column = 0; column < 4; ++column) {
    board->CreateNewNote(run->listTilesData[0], {0, 0, 0}, 0, column, 480, true, BonusType::Life);
    const NoteBonus& bonus = *board->BonusTiles().back();
    EXPECT_EQ(bonus.Column(), expected[column]);
    EXPECT_EQ(bonus.gameObject().name(), "bonus");
    EXPECT_EQ(bonus.Bonus(), BonusType::Life);
  }
}

// Pass lines are strict: a line exactly at the bottom edge neither misses nor auto-plays.
TEST_F(BoardTest, PassLinesAreStrict) {
  struct Case {
    bool listen;
    float line;  // of the first tile, whose bottom is at 480
  };
  for (const Case c : {Case{false, 960}, Case{true, 280}}) {
    NewGame(Song(30));
    if (c.listen) run->ListenToSong();
    SetBottom(c.line);
    board->ProcessUpdate(0);
    EXPECT_NE(run->CurrentGameStage(), GameState::GameOver);
    EXPECT_FALSE(Active(0).GetFinish());
    SetBottom(c.line + 0.5f);
    board->ProcessUpdate(0);
    EXPECT_EQ(run->CurrentGameStage() == GameState::GameOver, !c.listen);
    EXPECT_EQ(Active(0).GetFinish(), c.listen);
  }
}

TEST_F(BoardTest, RecyclePassStopsAtAPlayedTileStillInView) {
  NewGame(Song(30));
  run->ListenToSong();
  // Tiles 0 to 2 auto-played; recycle lines: tile 0 at 1360, tile 1 at 1840, tile 2 at 2320.
  SetBottom(1241);
  board->ProcessUpdate(0);
  ASSERT_TRUE(Active(2).GetFinish());
  Active(0).transform().localPosition.y = 2000;  // its recycle line is now above the bottom
  SetBottom(1841);
  board->ProcessUpdate(0);
  EXPECT_EQ(board->GetCountNoteActive(), 12);
  EXPECT_EQ(board->ActiveNotes().front()->TileIndex(), 0);

  Active(0).transform().localPosition.y = 480;
  board->ProcessUpdate(0);
  EXPECT_EQ(board->ActiveNotes().front()->TileIndex(), 2);
  EXPECT_EQ(board->GetCountNoteActive(), 12);  // one new tile per recycled one
  EXPECT_EQ(run->TilesGenerated(), 14);
}

TEST_F(BoardTest, CameraRisesAtTheRunSpeed) {
  NewGame(Song(30));
  StartRun();
  const float before = board->GetBottomPosition().y;
  world.Step();
  const float moved = board->GetBottomPosition().y - before;
  EXPECT_NEAR(moved, run->GetCurrentSpeed() * world.engine().time().smoothDeltaTime, 0.5);
  EXPECT_NEAR(board->CacheDeltaMove().y, moved, 0.01);
  EXPECT_GT(moved, 0);
}

// The board on a screen of the given size in pixels.
class ScreenShapeTest : public BoardTest, public ::testing::WithParamInterface<Vector2> {
 protected:
  void SetUp() override {
    static_cast<NullRenderer&>(world.engine().Service<Renderer>())
        .Resize(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
    world.Step();
  }
  // Pixels per board unit: the board's four columns fill the screen's width.
  float PixelsPerUnit() const { return GetParam().x / InGameUIController::BOARD_WIDTH; }
};

// A screen taller than 9:16 shows more rows, not a faster or stretched board: the bottom edge
// stays at the board's foot, tiles keep their shape, and a touch lands on what is drawn there,
// low in what used to be the bottom band too.
TEST_P(ScreenShapeTest, TheBoardFillsTheScreenAndTouchesLandOnWhatIsDrawnThere) {
  const Vector2 screen = GetParam();
  NewGame(Song(30));
  EXPECT_FLOAT_EQ(board->ViewHeight(), screen.y / PixelsPerUnit());
  EXPECT_FLOAT_EQ(board->Scale(), 1);
  EXPECT_NEAR(board->GetBottomPosition().y, 0, 1e-3);
  const Vector2 topRight =
      board->BoardToScreen({InGameUIController::BOARD_WIDTH, board->ViewHeight(), 0});
  EXPECT_NEAR(topRight.x, screen.x, 1e-2);
  EXPECT_NEAR(topRight.y, screen.y, 1e-2);

  // The start tile, 480 units at the foot of its column: pressed 10 pixels above the screen's
  // bottom edge.
  const float column = static_cast<float>(board->StartColumn());
  input->Tap(1, {(column + 0.5f) * screen.x / 4, 10});
  world.Step(2);
  ASSERT_EQ(run->CurrentGameStage(), GameState::Playing);
  Freeze();
  // The first tile, drawn 480 units up its column.
  const float bottom = board->GetBottomPosition().y;
  const NoteSimple& first = Active(0);
  input->Tap(1, {(static_cast<float>(first.Column()) + 0.5f) * screen.x / 4,
                 (first.Bottom() + 240 - bottom) * PixelsPerUnit()});
  world.Step(2);
  EXPECT_TRUE(first.GetFinish());
  EXPECT_EQ(run->CurrentGameStage(), GameState::Playing);
}

// Chords put two tiles in a row, so the views placed at the start reach less far; on a tall
// screen the board places more, at the start and as its view climbs, each above the view's top
// edge (give or take a frame's scroll), so that none appears inside it.
TEST_P(ScreenShapeTest, TilesArePlacedAboveTheViewSoNoneAppearsInIt) {
  std::vector<TileData> chords;
  for (int i = 0; i < 40; ++i) {
    const float start = 0.5f * static_cast<float>(i / 2);
    chords.push_back(Tile(start, 0.5f, TileType::Dual));
  }
  NewGame(chords);
  EXPECT_GE(board->ActiveNotes().back()->Bottom(), board->ViewHeight());  // before the start
  board->PlayAutoGame();
  std::set<int32_t> seen;  // by place in the stream: a recycled view comes back as a new tile
  for (const NoteSimple* note : board->ActiveNotes()) seen.insert(note->TileIndex());
  int placed = 0;
  for (int frame = 0; frame < 600; ++frame) {
    world.Step();
    const float top = board->GetBottomPosition().y + board->ViewHeight();
    const float scroll = board->CacheDeltaMove().y;
    for (const NoteSimple* note : board->ActiveNotes()) {
      if (!seen.insert(note->TileIndex()).second) continue;
      ++placed;
      EXPECT_GE(note->Bottom(), top - scroll - 1e-3) << "frame " << frame;
    }
  }
  EXPECT_GT(placed, 20);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShapeTest,
                         // 9:16, two phones of 19.5:9, a desktop window of 1:3
                         ::testing::Values(Vector2{540, 960}, Vector2{390, 844},
                                           Vector2{1080, 2340}, Vector2{400, 1200}),
                         [](const ::testing::TestParamInfo<Vector2>& info) {
                           return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                  std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
}  // namespace keystride::testing
