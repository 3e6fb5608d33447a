#pragma once

#include <cstdint>
#include <vector>

#include "platform/io/json_record.h"
#include "song/note_data.h"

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

// One tile of a song.
struct TileData {
  // The playback notes sounded when the tile is played. Copies, so that a cached tile list
  // stands on its own without the level it was made from.
  std::vector<NoteData> notes;
  TileType type = TileType::Normal;     // Normal or LongNote
  TileType subType = TileType::Normal;  // Normal, Dual or Big
  float soundDelay = 0;                 // seconds
  float startTime = 0;                  // seconds
  float startTimeInTicks = 0;
  int32_t durationInTicks = 0;
  float duration = 0;  // seconds
  int32_t score = 0;   // set when the tile enters a run
};
KEYSTRIDE_RECORD(TileData, notes, type, subType, soundDelay, startTime, startTimeInTicks,
                 durationInTicks, duration, score)

}  // namespace keystride
