#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "song/midi_data.h"

namespace keystride {

// Turns a Standard MIDI File into the notes of its tracks.
class MidiParser {
 public:
  // Fills `levelData` with the file's tempo, time signature, division and the notes of the
  // tracks in `tracksToParse` (null or empty: every track), each list in note-off order.
  // Always returns 0. A file the reader refuses leaves `notesData` empty and puts the reason
  // in `error`.
  static int32_t ParseNotesData(std::span<const uint8_t> midiData, MidiData& levelData,
                                const std::vector<int32_t>* tracksToParse = nullptr,
                                std::string* error = nullptr);
};

}  // namespace keystride
