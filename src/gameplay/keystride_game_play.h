#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "song/level_data_model.h"
#include "song/song_tile_data.h"
#include "song/tile_data.h"

namespace keystride {

// The run of one song on the main game scene: holds the level being played and the song's
// tiles in playing order.
class KeystrideGamePlay : public Component {
 public:
  using ProgressCallback = std::function<void(float)>;
  using CompleteCallback = std::function<void()>;
  using ErrorCallback = std::function<void(const std::string&)>;

  // Real time the tile preparation may hold the main thread before it lets a frame through.
  static constexpr double TILE_PREPARATION_SLICE = 1.0;

  // ---- Level hand-off ----

  // Takes the level to play and derives the tile-length limits from its song. A preparation
  // still running for the previous level is stopped.
  void SetLevelData(std::shared_ptr<LevelDataModel> level);

  std::shared_ptr<LevelDataModel> currentLevelData;
  int32_t ticksPerTile = 96;     // ticks of one normal tile
  float tickTolerance = 0.125f;  // relative tolerance of a normal tile's length
  int32_t minTickPerTile = 0;
  int32_t maxTickPerTile = 0;
  int32_t denominator = 2;  // time-signature exponent

  // ---- Tile preparation ----

  // Makes `listTilesData` ready for the current level: from the song's tile cache when its
  // version matches, else by a preparation task that spreads the work over frames and stores
  // the result in the cache. `onProgress` gets the share done at each pause; `onComplete` is
  // called once the list is ready. Without a level, or with a song whose `tickPerTile` is not
  // positive, nothing is prepared, the list is left empty and `onError` gets the reason.
  void PrepareTileData(ProgressCallback onProgress, CompleteCallback onComplete,
                       ErrorCallback onError);
  // Installs tiles made elsewhere (the song's ready-made tile resource) when the record is
  // present and made for the level's version of the song; otherwise nothing changes.
  void SetTilesData(std::optional<SongTileData> record);
  // Collects the playback notes of one tile; see TilePreparer.
  static int32_t AddConcurrentMidiDataByTick(TileData& tile,
                                             const std::vector<NoteData>& playbackData,
                                             int32_t tickAppear, int32_t tickEnd,
                                             int32_t startSearchIndex);

  std::vector<TileData> listTilesData;  // the song's tiles in playing order

 private:
  bool MadeForCurrentLevel(const SongTileData& record) const;
  void StopTilePreparation();
  Task RunTilePreparation(std::shared_ptr<LevelDataModel> level, ProgressCallback onProgress,
                          CompleteCallback onComplete);

  TaskHandle tilePreparation_;
};

}  // namespace keystride
