/*
 * Obtains a song's tiles from the packaged record, from the cache file, or by preparing them from
 * its notes. A stored record counts only if its version matches the song's. Prepare spreads the
 * work over frames and saves the result for Cached to find, while PrepareNow finishes in one call
 * and saves nothing.
 */
#include "song/song_tiles.h"

#include <cmath>
#include <utility>

#include "song/save_binary_song_data_system.h"
#include "song/tile_preparer.h"

namespace keystride {
namespace {

constexpr const char* kNoTile = "no note of the song is long enough for a tile";

}  // namespace

SongTiles::TickLimits SongTiles::Limits(int32_t ticksPerTile, float tolerance) {
  return {static_cast<int32_t>(std::floor((1 - tolerance) * ticksPerTile)),
          static_cast<int32_t>(std::ceil((tolerance + 1) * ticksPerTile))};
}

bool SongTiles::MadeFor(const SongTileData& record, const SongDataModel& song) {
  return record.songDataModel && record.songDataModel->version == song.version;
}

std::optional<SongTileData> SongTiles::ReadyMade(const SongDataModel& song) {
  auto record = SaveBinarySongDataSystem::LoadTileDataFromResource(song.storeID);
  if (!record || !MadeFor(*record, song)) return std::nullopt;
  return record;
}

std::optional<TileList> SongTiles::Cached(const SongDataModel& song) {
  auto record = SaveBinarySongDataSystem::LoadTileData(song.storeID);
  if (!record || !MadeFor(*record, song)) return std::nullopt;
  // Only the tiles are handed on: Prepare saves its records without filling in the tempo fields.
  return std::move(record->titledata);
}

void SongTiles::WriteTempo(LevelDataModel& level, float BPM, int32_t tickPerQuarterNote,
                           int32_t denominator) {
  level.BPM = BPM;
  level.tickPerQuarterNote = tickPerQuarterNote;
  level.denominator = denominator;
}

void SongTiles::TakeSong(LevelDataModel& level, const LevelDataModel& read) {
  level.playbackData = read.playbackData;
  level.noteData = read.noteData;
  WriteTempo(level, read.BPM, read.tickPerQuarterNote, read.denominator);
}

// The coroutine keeps references to clock, level and outcome across frames, so the caller must
// keep all three alive until it ends.
Task SongTiles::Prepare(const Clock& clock, const LevelDataModel& level, TickLimits limits,
                        double budget, ProgressCallback onProgress, Outcome& outcome) {
  TilePreparer preparer(level.noteData, level.playbackData, limits.minTickPerTile,
                        limits.maxTickPerTile);
  while (!preparer.Run(clock, budget)) {
    if (onProgress) onProgress(preparer.Progress());
    co_await NextFrame();
  }
  // The record takes the tiles only for the write, so they are not copied.
  SongTileData record;
  record.songDataModel = level.songData;
  record.titledata = preparer.TakeTiles();
  if (record.titledata.size() == 0) {
    // A run needs at least one tile; nothing is cached, so a fixed song is prepared afresh.
    outcome.error = kNoTile;
    co_return;
  }
  // The result of the save is not checked, so a failed write still delivers the tiles and only
  // costs preparing them again. level.songData must not be null here.
  SaveBinarySongDataSystem::SaveTileData(record, level.songData->storeID);
  outcome.tiles = std::move(record.titledata);
}

SongTiles::Outcome SongTiles::PrepareNow(const LevelDataModel& level, TickLimits limits) {
  TilePreparer preparer(level.noteData, level.playbackData, limits.minTickPerTile,
                        limits.maxTickPerTile);
  preparer.RunToEnd();
  Outcome outcome;
  outcome.tiles = preparer.TakeTiles();
  if (outcome.tiles.size() == 0) outcome.error = kNoTile;
  return outcome;
}

}  // namespace keystride
