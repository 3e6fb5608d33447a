#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/io/json_record.h"
#include "song/note_data.h"

namespace keystride {

// The result of one note extraction.
struct MidiData {
  std::string songName;  // left unset by the extraction
  float beatsPerMinute = 0;
  float deltaTickPerQuarterNote = 0;
  int32_t denominator = 2;  // power-of-two exponent as stored; 2 (quarter notes) when absent
  float delay = 0;
  // Notes of every extracted track by track index, each in note-off order.
  std::map<int32_t, std::vector<NoteData>> notesData;
};

// `notesData` is an object keyed by the decimal track index.
void to_json(Json& json, const MidiData& data);
void from_json(const Json& json, MidiData& data);
// The same JSON text as `Json(data).dump()`, written note by note: the tree of a long song's
// notes would take several hundred bytes a note.
void WriteJsonText(std::ostream& out, const MidiData& data);

}  // namespace keystride
