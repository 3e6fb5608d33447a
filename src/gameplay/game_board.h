#pragma once

#include <cstdint>
#include <optional>

#include "gameplay/bonus_type.h"
#include "gameplay/tile_stream.h"
#include "platform/core/vector.h"
#include "song/tile_data.h"

namespace keystride {

class KeystrideGamePlay;

// The board controller as the run sees it. The run hands it the tiles to place and drives its
// frame (touches first, then scrolling while the run plays); the tile views tell the run, through
// TilePlay, when they are played; the board calls back into the run when tiles are recycled
// (GenerateNextTile) or missed (ChangeStatusToGameOver, then ProcessGameOverEvent at the end of
// the failure sequence).
class GameBoard {
 public:
  // Spawn heights are board heights shifted down by this much; the first tile spawns at -660
  // so that its bottom edge sits at 480, on top of the start tile.
  static constexpr float FixStartHeight = TileStream::FIX_START_HEIGHT;

  virtual ~GameBoard() = default;

  // Once per run component, from KeystrideGamePlay::Initialize.
  virtual void Setup(KeystrideGamePlay& run) = 0;
  // At every reset of the run, before its first tiles are placed: every view leaves the board.
  virtual void ResetForNewGame() = 0;
  // The most recently placed view still on the board; none when the board is empty.
  virtual std::optional<PlacedTile> GetLastNoteGenerate() = 0;
  // Places one tile view. `spawnPosition` is in spawn coordinates: board height minus
  // FixStartHeight. `index` is the tile's place in the endless stream; `height` matters for
  // long tiles only. With `withBonus` a bonus tile of `bonusType` goes beside it.
  virtual void CreateNewNote(const TileData& tile, Vector3 spawnPosition, int32_t index,
                             int32_t column, int32_t height, bool withBonus,
                             BonusType bonusType) = 0;
  // First thing every frame: read and route the touches.
  virtual void OnProcessInputControl() = 0;
  // Every frame while the run plays: scroll by `speed` scene units per second, detect misses,
  // recycle passed tiles.
  virtual void ProcessUpdate(float speed) = 0;
  // Whether the board takes touches.
  virtual void SetGameStarted(bool started) = 0;
  // The start tile's loading state: it cannot be pressed while loading.
  virtual void SetStartTileLoading(bool loading) = 0;
};

}  // namespace keystride
