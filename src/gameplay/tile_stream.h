#pragma once

#include <cstdint>
#include <optional>

#include "song/tile_data.h"

namespace keystride {

class Random;

// Where the view of the tile before stands on the board (board units, y upward).
struct PlacedTile {
  const TileData* data = nullptr;  // the tile record the view shows
  float y = 0;                     // the view's bottom edge
  float height = 0;                // the view's height
};

// What decides whether a tile brings a diamond along: the run's moment and the configuration
// (maxDiamondPerGame, diamondChance, scoreToDropDiamond, speedToDropDiamond).
struct DiamondOdds {
  bool playing = false;  // the run is Playing (not listening, not before the start)
  float speed = 0;       // the run's current speed
  int32_t score = 0;     // the run's score
  int32_t maxPerGame = 0;
  float chance = 0;
  int32_t minScore = 0;
  float minSpeed = 0;
};

// One tile handed to the board: where and how tall its view stands, and what it is worth.
struct TilePlacement {
  int32_t index = 0;     // place in the endless stream
  int32_t column = 0;    // 0 to COLUMNS - 1
  float spawnY = 0;      // spawn coordinates: board height minus FIX_START_HEIGHT
  int32_t height = 0;    // view height in board units
  int32_t score = 1;     // points of the tile (a long tile: its length in tiles)
  bool diamond = false;  // a diamond tile comes along
};

// The endless stream of a run's tiles, as pure placement rules: no scene, no board. It repeats
// the song's tiles, with SONG_RESTART_GAP before each repeat. The first tile is in column 0;
// after it no tile shares the column of the tile placed just before it: the second tile of a
// two-note chord stands in the same row two columns away, a tile next to a chord one column
// further, any other in a random other column. A silence of more than MINIMUM_TIME_DIFFERENT
// becomes empty board space at the base speed. A long tile is as tall, and worth as many points,
// as the normal tiles it lasts (to the nearest, halves to even); any other is one row and one
// point. From the second pass through the song a diamond tile may come along.
class TileStream {
 public:
  static constexpr int32_t COLUMNS = 4;
  static constexpr float MINIMUM_TIME_DIFFERENT = 0.05f;
  static constexpr int32_t SONG_RESTART_GAP = 1500;
  static constexpr float FIRST_TILE_SPAWN_HEIGHT = -660;
  // Spawn heights are board heights shifted down by this much.
  static constexpr float FIX_START_HEIGHT = 1140;

  // The board's measures: a normal tile's height, the ticks of a normal tile, and the base speed
  // in board units per second (which turns a silence into board space).
  void Reset(int32_t tileRowHeight, int32_t ticksPerTile, float baseLocalRunSpeed);

  // Places the next tile of a song of `tileCount` tiles, `tile` being the one at
  // NextSongIndex(tileCount). `prev` is the view placed just before; a tile after the first
  // without one is not placed (none). Chance comes from `random`, drawn in a fixed order:
  // the column first, then the diamond.
  std::optional<TilePlacement> Next(const TileData& tile, int32_t tileCount,
                                    const std::optional<PlacedTile>& prev, const DiamondOdds& odds,
                                    Random& random);
  // The place in the song of the next tile.
  int32_t NextSongIndex(int32_t tileCount) const {
    return tileCount > 0 ? generated_ % tileCount : 0;
  }

  // Height and points of `tile` on a board of these measures.
  static int32_t Height(const TileData& tile, int32_t ticksPerTile, int32_t tileRowHeight,
                        int32_t* score = nullptr);

  int32_t Generated() const { return generated_; }  // also the stream index of the next tile
  int32_t LastColumn() const { return lastColumn_; }
  int32_t LastDualIndex() const { return lastDualIndex_; }
  int32_t DiamondsDropped() const { return diamondDropped_; }
  int32_t TileRowHeight() const { return tileRowHeight_; }

 private:
  float PlaceAfter(const PlacedTile& prev, const TileData& tile, float rest, int32_t& column,
                   Random& random);
  bool DropsDiamond(const TileData& tile, int32_t tileCount, const DiamondOdds& odds,
                    Random& random) const;

  int32_t generated_ = 0;
  int32_t lastColumn_ = 0;
  int32_t lastDualIndex_ = -1;  // stream index of the second tile of the last chord row
  int32_t diamondDropped_ = 0;
  int32_t tileRowHeight_ = 480;
  int32_t ticksPerTile_ = 96;
  float baseLocalRunSpeed_ = 0;
};

}  // namespace keystride
