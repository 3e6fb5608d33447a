#pragma once

#include <cstdint>

#include "platform/io/json_record.h"

namespace keystride {

// One note of one track of a song file.
struct NoteData {
  float timeAppear = 0;  // seconds from the start of the song
  int32_t nodeID = 0;    // MIDI key number
  float duration = 0;    // seconds; 0 when the length in ticks is 0 or less
  int32_t durationInTick = 0;
  int32_t tickAppear = 0;  // from the start of its track
  float volume = 0;        // note-on velocity / 127
};
KEYSTRIDE_RECORD(NoteData, timeAppear, nodeID, duration, durationInTick, tickAppear, volume)

}  // namespace keystride
