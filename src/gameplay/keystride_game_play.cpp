#include "gameplay/keystride_game_play.h"

#include <cmath>
#include <utility>

#include "gameplay/tile_preparer.h"
#include "platform/engine.h"
#include "song/save_binary_song_data_system.h"

namespace keystride {

// ---- Level hand-off ----

void KeystrideGamePlay::SetLevelData(std::shared_ptr<LevelDataModel> level) {
  StopTilePreparation();
  currentLevelData = std::move(level);
  ticksPerTile = currentLevelData->songData->tickPerTile;
  denominator = currentLevelData->denominator;
  minTickPerTile = static_cast<int32_t>(std::floor((1 - tickTolerance) * ticksPerTile));
  maxTickPerTile = static_cast<int32_t>(std::ceil((tickTolerance + 1) * ticksPerTile));
}

// ---- Tile preparation ----

void KeystrideGamePlay::PrepareTileData(ProgressCallback onProgress, CompleteCallback onComplete,
                                        ErrorCallback onError) {
  StopTilePreparation();
  listTilesData.clear();
  std::string problem;
  if (!currentLevelData || !currentLevelData->songData) {
    problem = "no level to prepare tiles for";
  } else if (ticksPerTile <= 0) {
    // The run measures long tiles in tiles of this length.
    problem = "tickPerTile must be positive, the song gives " + std::to_string(ticksPerTile);
  }
  if (!problem.empty()) {
    if (onError) onError(problem);
    return;
  }
  auto cached = SaveBinarySongDataSystem::LoadTileData(currentLevelData->songData->storeID);
  if (cached && MadeForCurrentLevel(*cached)) {
    listTilesData = std::move(cached->titledata);
    if (onComplete) onComplete();
    return;
  }
  tilePreparation_ =
      StartTask(RunTilePreparation(currentLevelData, std::move(onProgress), std::move(onComplete)));
}

Task KeystrideGamePlay::RunTilePreparation(std::shared_ptr<LevelDataModel> level,
                                           ProgressCallback onProgress,
                                           CompleteCallback onComplete) {
  TilePreparer preparer(level->noteData, level->playbackData, minTickPerTile, maxTickPerTile);
  while (!preparer.Run(engine().clock(), TILE_PREPARATION_SLICE)) {
    if (onProgress) onProgress(preparer.Progress());
    co_await NextFrame();
  }
  // The record takes the tiles only for the write, so they are not copied.
  SongTileData record;
  record.songDataModel = level->songData;
  record.titledata = preparer.TakeTiles();
  SaveBinarySongDataSystem::SaveTileData(record, level->songData->storeID);
  listTilesData = std::move(record.titledata);
  co_await NextFrame();
  tilePreparation_ = {};
  if (onComplete) onComplete();
}

void KeystrideGamePlay::SetTilesData(std::optional<SongTileData> record) {
  if (!record || !MadeForCurrentLevel(*record)) return;
  StopTilePreparation();
  listTilesData = std::move(record->titledata);
  ticksPerTile = record->songDataModel->tickPerTile;
  currentLevelData->BPM = record->BPM;
  currentLevelData->tickPerQuarterNote = record->tickPerQuarterNote;
  currentLevelData->denominator = record->denominator;
  denominator = record->denominator;
}

int32_t KeystrideGamePlay::AddConcurrentMidiDataByTick(TileData& tile,
                                                       const std::vector<NoteData>& playbackData,
                                                       int32_t tickAppear, int32_t tickEnd,
                                                       int32_t startSearchIndex) {
  return TilePreparer::AddConcurrentMidiDataByTick(tile, playbackData, tickAppear, tickEnd,
                                                   startSearchIndex);
}

bool KeystrideGamePlay::MadeForCurrentLevel(const SongTileData& record) const {
  return record.songDataModel && currentLevelData && currentLevelData->songData &&
         record.songDataModel->version == currentLevelData->songData->version;
}

void KeystrideGamePlay::StopTilePreparation() {
  if (tilePreparation_) StopTask(tilePreparation_);
  tilePreparation_ = {};
}

}  // namespace keystride
