#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/time/task.h"
#include "song/level_data_model.h"
#include "song/song_tile_data.h"
#include "song/tile_list.h"

namespace keystride {

// The one way from a song to its tiles: the song's ready-made tile resource, else its tile
// cache, each used only when made for the song's version; else a preparation of the level's
// notes, whose tiles are then written to the cache.
class SongTiles {
 public:
  using ProgressCallback = std::function<void(float)>;

  // A normal tile's length may differ from the song's tickPerTile by this share.
  static constexpr float TICK_TOLERANCE = 0.125f;

  // The shortest and longest note, in ticks, that still makes a normal tile.
  struct TickLimits {
    int32_t minTickPerTile = 0;
    int32_t maxTickPerTile = 0;
  };
  static TickLimits Limits(int32_t ticksPerTile, float tolerance = TICK_TOLERANCE);

  // Whether `record` holds the tiles of `song`'s version: the one check of a resource and of
  // the cache.
  static bool MadeFor(const SongTileData& record, const SongDataModel& song);
  // The song's ready-made tile resource ("songs/<storeID>"), when it is made for its version.
  static std::optional<SongTileData> ReadyMade(const SongDataModel& song);
  // The song's cached tiles, when they are made for its version.
  static std::optional<TileList> Cached(const SongDataModel& song);

  // Writes the level's tempo: from the song file once it is read, or from a ready-made record,
  // which carries the tempo so that the file need not be read.
  static void WriteTempo(LevelDataModel& level, float BPM, int32_t tickPerQuarterNote,
                         int32_t denominator);
  // The notes and tempo of a freshly read song file become the level's.
  static void TakeSong(LevelDataModel& level, const LevelDataModel& read);

  // What a preparation ends with: the tiles, or why there are none.
  struct Outcome {
    TileList tiles;
    std::string error;
  };
  // Prepares the level's tiles in slices of `budget` seconds of `clock`, waiting a frame after
  // each slice and reporting the share done to `onProgress`, then writes them to the cache.
  // The level must outlive the task.
  static Task Prepare(const Clock& clock, const LevelDataModel& level, TickLimits limits,
                      double budget, ProgressCallback onProgress, Outcome& outcome);
  // The same in one go, for tools; nothing is written.
  static Outcome PrepareNow(const LevelDataModel& level, TickLimits limits);
};

}  // namespace keystride
