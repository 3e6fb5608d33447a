#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include "gameplay/keystride_game_play.h"
#include "gameplay/tile_stream.h"
#include "platform/core/random.h"
#include "run_fixture.h"

namespace keystride::testing {
namespace {

using TileStreamTest = RunTest;

// Generates tiles until `count` have been placed since the reset.
void PlaceUpTo(KeystrideGamePlay& run, int count) {
  while (run.TilesGenerated() < count) run.GenerateNextTile();
}

TEST_F(TileStreamTest, FirstTileInColumnZeroAndNoTileRepeatsTheColumnBeforeIt) {
  // Single tiles, chords, a three-note tile and a long one, over several seeds.
  std::vector<TileData> tiles;
  for (int i = 0; i < 10; ++i) {
    const auto t = static_cast<float>(i);
    tiles.push_back(Tile(t));
    tiles.push_back(Tile(t + 0.25f, 0.25f, TileType::Dual));
    tiles.push_back(Tile(t + 0.25f, 0.25f, TileType::Dual));
    tiles.push_back(Tile(t + 0.5f, 0.25f, TileType::Big));
    tiles.push_back(Tile(t + 0.75f, 0.25f, TileType::Normal, 960));
  }
  std::set<int32_t> randomColumns;
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    world.engine().random().Seed(seed);
    NewGame(tiles);
    PlaceUpTo(*run, 120);
    ASSERT_EQ(board.placed.size(), 120u);
    EXPECT_EQ(board.placed[0].column, 0);
    for (size_t i = 1; i < board.placed.size(); ++i) {
      EXPECT_NE(board.placed[i].column, board.placed[i - 1].column) << "tile " << i;
      if (board.placed[i].tile->subType == TileType::Big)
        randomColumns.insert(board.placed[i].column);
    }
  }
  EXPECT_EQ(randomColumns.size(), 4u);  // the choice away from a chord-free tile is random
}

TEST_F(TileStreamTest, ThreeChordTilesInARow) {
  NewGame({Tile(0), Tile(0.5f, 0.25f, TileType::Dual), Tile(0.5f, 0.25f, TileType::Dual),
           Tile(0.75f, 0.25f, TileType::Dual), Tile(1)});
  ASSERT_GE(board.placed.size(), 4u);
  const auto& p = board.placed;
  EXPECT_EQ(p[0].spawn.y, -660);  // bottom edge at 480, on the start tile
  // The first chord tile goes one column further on a new row, the second joins it two columns
  // away, the third goes one column further than the second on the next row.
  EXPECT_EQ(p[1].column, 1);
  EXPECT_EQ(p[1].Bottom(), 960);
  EXPECT_EQ(p[2].column, 3);
  EXPECT_EQ(p[2].Bottom(), 960);
  EXPECT_EQ(p[3].column, 0);
  EXPECT_EQ(p[3].Bottom(), 1440);
}

TEST_F(TileStreamTest, SilencesLongerThanTheMinimumBecomeBoardSpace) {
  struct Case {
    float gap;  // seconds from the end of the first tile to the start of the second
    float space;
  };
  // Base speed on the board: 2 tiles a second of 480 units.
  for (Case c : {Case{-0.25f, 0}, Case{0, 0}, Case{0.04f, 0}, Case{0.25f, 240}, Case{1, 960}}) {
    SCOPED_TRACE(c.gap);
    NewGame({Tile(0), Tile(0.5f + c.gap), Tile(5)});
    EXPECT_EQ(board.placed[1].Bottom(), 960 + c.space);
  }
}

TEST_F(TileStreamTest, LongTileHeightAndPointsFollowItsLengthInTiles) {
  struct Case {
    int32_t ticks;
    int32_t score;
    int32_t height;
  };
  // Nearest whole number, halves to the even one.
  for (Case c : {Case{480, 1, 480}, Case{600, 1, 600}, Case{720, 2, 720}, Case{960, 2, 960},
                 Case{1200, 2, 1200}, Case{1680, 4, 1680}}) {
    SCOPED_TRACE(c.ticks);
    NewGame({Tile(0), Tile(0.5f, 0.5f, TileType::Normal, c.ticks), Tile(1)});
    EXPECT_EQ(board.placed[1].height, c.height);
    EXPECT_EQ(run->listTilesData[1].score, c.score);
    EXPECT_EQ(board.placed[2].Bottom(), board.placed[1].Bottom() + static_cast<float>(c.height));
  }
}

TEST_F(TileStreamTest, StreamWrapsWithAGapAndDiamondsComeFromTheSecondPass) {
  config->maxDiamondPerGame = 100;
  config->diamondChance = 2;  // every draw
  NewGame(Song(12));          // the 12 tiles of the reset are the whole song
  run->StartGame();
  PlaceUpTo(*run, 16);
  const auto& p = board.placed;
  EXPECT_EQ(p[12].tile, &run->listTilesData[0]);
  EXPECT_EQ(p[12].Bottom(), p[11].Bottom() + 480 + KeystrideGamePlay::SONG_RESTART_GAP);
  EXPECT_EQ(p[13].Bottom(), p[12].Bottom() + 480);
  std::vector<int32_t> diamonds;
  for (const auto& placement : p) {
    if (placement.diamond) diamonds.push_back(placement.index);
  }
  EXPECT_EQ(diamonds, (std::vector<int32_t>{13, 14, 15}));
  EXPECT_EQ(run->DiamondsDropped(), 3);
}

TEST_F(TileStreamTest, DiamondsNeedPlayRoomSpeedScoreLuckAndNoChord) {
  struct Case {
    const char* name;
    std::function<void(GameConfigModel&)> tweak;
    bool playing;
    TileType subType;
    int32_t diamonds;
  };
  const std::vector<Case> cases = {
      {"all conditions hold", [](GameConfigModel&) {}, true, TileType::Normal, 8},
      {"at most maxDiamondPerGame", [](GameConfigModel& c) { c.maxDiamondPerGame = 2; }, true,
       TileType::Normal, 2},
      {"unlucky draw", [](GameConfigModel& c) { c.diamondChance = -1; }, true, TileType::Normal, 0},
      {"too slow", [](GameConfigModel& c) { c.speedToDropDiamond = 1.5f; }, true, TileType::Normal,
       0},
      {"score too low", [](GameConfigModel& c) { c.scoreToDropDiamond = 1; }, true,
       TileType::Normal, 0},
      {"not playing", [](GameConfigModel&) {}, false, TileType::Normal, 0},
      {"chord tiles", [](GameConfigModel&) {}, true, TileType::Dual, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *config = GameConfigModel{};
    config->maxDiamondPerGame = 100;
    config->diamondChance = 2;
    config->speedToDropDiamond = 1;  // the speed of this run
    c.tweak(*config);
    std::vector<TileData> tiles = Song(12);
    for (TileData& tile : tiles) tile.subType = c.subType;
    NewGame(tiles);
    if (c.playing) run->StartGame();
    PlaceUpTo(*run, 21);
    EXPECT_EQ(run->DiamondsDropped(), c.diamonds);
  }
}

TEST_F(TileStreamTest, NothingIsPlacedWithoutTilesOrAgainstAnEmptyBoard) {
  NewGame({});
  EXPECT_TRUE(board.placed.empty());
  EXPECT_EQ(run->TilesGenerated(), 0);

  NewGame(Song(3));
  board.placed.clear();  // the board lost its tiles: a later tile has nothing to stand on
  run->GenerateNextTile();
  EXPECT_TRUE(board.placed.empty());
  EXPECT_EQ(run->TilesGenerated(), 12);
}

}  // namespace
}  // namespace keystride::testing

namespace keystride {
namespace {

using testing::Tile;

// The stream's rules on their own: no engine, no board. Each placement stands on the one
// before it, as a board would hold it.
struct Placed {
  int32_t column;
  float bottom;
  int32_t height;
  int32_t score;
  bool diamond;
};

std::vector<Placed> Stream(const std::vector<TileData>& song, int count, const DiamondOdds& odds,
                           uint64_t seed = 7) {
  TileStream stream;
  stream.Reset(480, 480, 960);
  Random random(seed);
  std::vector<Placed> placed;
  std::optional<PlacedTile> prev;
  const auto n = static_cast<int32_t>(song.size());
  for (int i = 0; i < count; ++i) {
    const TileData& tile = song[static_cast<size_t>(stream.NextSongIndex(n))];
    const std::optional<TilePlacement> p = stream.Next(tile, n, prev, odds, random);
    if (!p) break;
    const float bottom = p->spawnY + TileStream::FIX_START_HEIGHT;
    placed.push_back({p->column, bottom, p->height, p->score, p->diamond});
    prev = PlacedTile{&tile, bottom, static_cast<float>(p->height)};
  }
  return placed;
}

TEST(TileStreamRules, ColumnsRowsHeightsAndTheRestartGap) {
  // A tile, a chord, a tile after a silence of half a second, a long tile of two tiles.
  const std::vector<TileData> song = {Tile(0), Tile(0.5f, 0.5f, TileType::Dual),
                                      Tile(0.5f, 0.5f, TileType::Dual), Tile(1.5f),
                                      Tile(2, 1, TileType::Normal, 960)};
  const std::vector<Placed> p = Stream(song, 10, {});
  ASSERT_EQ(p.size(), 10u);
  struct Row {
    int32_t column;  // -1: any column but the one before
    float bottom;
    int32_t height, score;
  };
  const Row rows[] = {
      {0, 480, 480, 1},           // the first tile, on the start tile
      {1, 960, 480, 1},           // a chord's first tile: one column further
      {3, 960, 480, 1},           // its partner: the same row, two columns away
      {0, 1440 + 480, 480, 1},    // next to a chord: one further; the silence is room
      {-1, 2400, 960, 2},         // a long tile: two rows, two points
      {-1, 3360 + 1500, 480, 1},  // the song again, after the restart gap
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    if (rows[i].column >= 0) {
      EXPECT_EQ(p[i].column, rows[i].column);
    }
    if (i > 0) {
      EXPECT_NE(p[i].column, p[i - 1].column);
    }
    EXPECT_EQ(p[i].bottom, rows[i].bottom);
    EXPECT_EQ(p[i].height, rows[i].height);
    EXPECT_EQ(p[i].score, rows[i].score);
  }
  // The same seed, the same stream; a later tile needs the one before it.
  const std::vector<Placed> again = Stream(song, 10, {});
  for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(again[i].column, p[i].column) << i;
  TileStream stream;
  Random random;
  ASSERT_TRUE(stream.Next(song[0], 5, std::nullopt, {}, random));
  EXPECT_FALSE(stream.Next(song[1], 5, std::nullopt, {}, random));
  EXPECT_EQ(stream.Generated(), 1);
}

TEST(TileStreamRules, DiamondsFromTheSecondPassWhenEveryConditionHolds) {
  DiamondOdds all;
  all.playing = true;
  all.speed = 2;
  all.score = 10;
  all.maxPerGame = 3;
  all.chance = 2;  // every draw
  all.minScore = 10;
  all.minSpeed = 2;
  struct Case {
    const char* name;
    void (*tweak)(DiamondOdds&);
    std::vector<int> diamonds;  // stream indices with a diamond
  };
  const Case cases[] = {
      {"all hold, up to the cap", [](DiamondOdds&) {}, {5, 6, 7}},
      {"not playing", [](DiamondOdds& o) { o.playing = false; }, {}},
      {"too slow", [](DiamondOdds& o) { o.speed = 1.9f; }, {}},
      {"score too low", [](DiamondOdds& o) { o.score = 9; }, {}},
      {"unlucky", [](DiamondOdds& o) { o.chance = -1; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiamondOdds odds = all;
    c.tweak(odds);
    const std::vector<Placed> p = Stream(testing::Song(4), 12, odds);
    std::vector<int> diamonds;
    for (size_t i = 0; i < p.size(); ++i) {
      if (p[i].diamond) diamonds.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(diamonds, c.diamonds);
  }
}

}  // namespace
}  // namespace keystride
