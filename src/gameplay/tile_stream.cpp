/*
 * Places an endless run of song tiles on the board, one per call. Next works from a running
 * counter: it takes column and spawn height from PlaceAfter, then size and points from Height,
 * draws for a diamond and only then moves the counter on. Reset has to supply the measures first,
 * since with the initial base speed of 0 a silence would add no space. A refused call draws no
 * random number, so it can be repeated.
 */
#include "gameplay/tile_stream.h"

#include <cmath>

#include "platform/core/random.h"

namespace keystride {

void TileStream::Reset(int32_t tileRowHeight, int32_t ticksPerTile, float baseLocalRunSpeed) {
  generated_ = 0;
  lastColumn_ = 0;
  lastDualIndex_ = -1;
  diamondDropped_ = 0;
  tileRowHeight_ = tileRowHeight;
  ticksPerTile_ = ticksPerTile;
  baseLocalRunSpeed_ = baseLocalRunSpeed;
}

std::optional<TilePlacement> TileStream::Next(const TileData& tile, int32_t tileCount,
                                              const std::optional<PlacedTile>& prev,
                                              const DiamondOdds& odds, Random& random) {
  if (tileCount <= 0) return std::nullopt;
  if (generated_ < 0) generated_ = 0;
  const int32_t index = generated_ % tileCount;
  // The run's very first tile also has index 0 but gets no gap: in a song of 10 tiles, tile 0 gets
  // 0 and tile 10 gets 1500.
  const float rest = index == 0 && generated_ != 0 ? static_cast<float>(SONG_RESTART_GAP) : 0;
  TilePlacement placed;
  placed.index = generated_;
  placed.spawnY = FIRST_TILE_SPAWN_HEIGHT;
  if (generated_ != 0) {
    // A later tile is placed against the one before it.
    if (!prev) return std::nullopt;
    placed.spawnY = PlaceAfter(*prev, tile, rest, placed.column, random);
  }
  // Set only now, because PlaceAfter still needs the previous tile's column.
  lastColumn_ = placed.column;
  placed.height = Height(tile, ticksPerTile_, tileRowHeight_, &placed.score);
  placed.diamond = DropsDiamond(tile, tileCount, odds, random);
  if (placed.diamond) ++diamondDropped_;
  ++generated_;
  return placed;
}

float TileStream::PlaceAfter(const PlacedTile& prev, const TileData& tile, float rest,
                             int32_t& column, Random& random) {
  const bool prevDual = prev.data && prev.data->subType == TileType::Dual;
  const bool dual = tile.subType == TileType::Dual;
  // The distance of 2 pairs chord tiles that follow each other: if 4 and 5 make a row, 6 is only 1
  // past lastDualIndex_ and opens a new row, which 7 closes.
  if (prevDual && dual && generated_ - lastDualIndex_ >= 2) {
    // The second tile of a chord: the same row, two columns away.
    lastDualIndex_ = generated_;
    column = (lastColumn_ + 2) % COLUMNS;
    return prev.y - FIX_START_HEIGHT + rest;
  }
  if (dual || prevDual) {
    column = (lastColumn_ + 1) % COLUMNS;
  } else {
    column = random.Range(0, COLUMNS);
    // A shift of 1 to 3 columns modulo 4 cannot lead back to the same column.
    if (column == lastColumn_) column = (column + random.Range(1, 3)) % COLUMNS;
  }
  float y = prev.y + prev.height - FIX_START_HEIGHT + rest;
  if (prev.data) {
    const float prevEnd = prev.data->startTime + prev.data->duration;
    if (tile.startTime > prevEnd + MINIMUM_TIME_DIFFERENT) {
      y += (tile.startTime - prevEnd) * baseLocalRunSpeed_;
    }
  }
  return y;
}

int32_t TileStream::Height(const TileData& tile, int32_t ticksPerTile, int32_t tileRowHeight,
                           int32_t* score) {
  if (tile.type != TileType::LongNote) {
    if (score) *score = 1;
    return tileRowHeight;
  }
  // Dividing as floats keeps part rows: 240 ticks at 96 per tile are 2.5 rows, so 1200 units at a
  // row height of 480, but 2 points.
  const float rows = static_cast<float>(tile.durationInTicks) / static_cast<float>(ticksPerTile);
  if (score) *score = static_cast<int32_t>(std::nearbyint(rows));
  return static_cast<int32_t>(std::nearbyint(rows * static_cast<float>(tileRowHeight)));
}

bool TileStream::DropsDiamond(const TileData& tile, int32_t tileCount, const DiamondOdds& odds,
                              Random& random) const {
  // The chance is drawn last, so that a tile that cannot bring one draws nothing.
  return odds.playing && generated_ > tileCount && tile.subType != TileType::Dual &&
         diamondDropped_ < odds.maxPerGame && odds.speed >= odds.minSpeed &&
         odds.score >= odds.minScore && random.Range(0.0f, 1.001f) <= odds.chance;
}

}  // namespace keystride
