#pragma once

#include <cstdint>

#include "gameplay/bonus_type.h"
#include "song/tile_data.h"

namespace keystride {

// The run as a tile view sees it: the one narrow way a view tells the run that it was played
// and reads what it needs to draw itself. The run implements it (KeystrideGamePlay), and with
// it the sound, the counting and the achievements of a played tile.
class TilePlay {
 public:
  virtual ~TilePlay() = default;

  // The current speed relative to the base: touch areas grow with it.
  virtual float SpeedRatio() const = 0;
  // Listen mode: the board plays itself.
  virtual bool Listening() const = 0;
  // The run is in play: held tiles fill.
  virtual bool BoardScrolls() const = 0;
  // A tile was pressed: sound it at `volume` (a MIDI key's velocity, else 1), count it as
  // played and score its first point.
  virtual void TilePlayed(const TileData* tile, float volume) = 0;
  // A held long tile was filled to its top: the rest of its points.
  virtual void LongTileCompleted(int32_t points) = 0;
  // A bonus tile was taken.
  virtual void BonusTaken(BonusType bonusType) = 0;
  // The start tile was pressed.
  virtual void StartPressed() = 0;
};

}  // namespace keystride
