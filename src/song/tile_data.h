#pragma once

#include <cstdint>

#include "song/tile_notes.h"

namespace keystride {

enum class TileType : int32_t {
  Empty = 0,
  Normal = 1,
  Tapped = 2,
  Bonus = 3,
  Heart = 4,
  Error = 5,
  LongNoteHead = 6,
  LongNote = 7,
  LongNoteTapped = 8,
  Dual = 9,
  Big = 10,
};

// One tile of a song. Tiles live in a TileList, which holds their notes; its record form is
// the list's.
struct TileData {
  // The playback notes sounded when the tile is played. Copies held by the tile's list, so that
  // a cached tile list stands on its own without the level it was made from.
  TileNotes notes;
  TileType type = TileType::Normal;     // Normal or LongNote
  TileType subType = TileType::Normal;  // Normal, Dual or Big
  float soundDelay = 0;                 // seconds
  float startTime = 0;                  // seconds
  float startTimeInTicks = 0;
  int32_t durationInTicks = 0;
  float duration = 0;  // seconds
  int32_t score = 0;   // set when the tile enters a run
};

}  // namespace keystride
