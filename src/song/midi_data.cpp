/*
 * Converts a MidiData to its JSON record and back. The plain fields go through the json_record
 * helpers under the same keys in both directions, while the note map is handled by hand because
 * its keys are integers and JSON object keys are strings.
 */
#include "song/midi_data.h"

#include <charconv>

namespace keystride {

void to_json(Json& json, const MidiData& data) {
  json = Json::object();
  json_record::Put(json, "songName", data.songName);
  json_record::Put(json, "beatsPerMinute", data.beatsPerMinute);
  json_record::Put(json, "deltaTickPerQuarterNote", data.deltaTickPerQuarterNote);
  json_record::Put(json, "denominator", data.denominator);
  json_record::Put(json, "delay", data.delay);
  Json tracks = Json::object();
  for (const auto& [track, notes] : data.notesData) tracks[std::to_string(track)] = notes;
  json["notesData"] = std::move(tracks);
}

void from_json(const Json& json, MidiData& data) {
  json_record::RequireObject(json);
  json_record::Take(json, "songName", data.songName);
  json_record::Take(json, "beatsPerMinute", data.beatsPerMinute);
  json_record::Take(json, "deltaTickPerQuarterNote", data.deltaTickPerQuarterNote);
  json_record::Take(json, "denominator", data.denominator);
  json_record::Take(json, "delay", data.delay);
  auto tracks = json.find("notesData");
  // A record without the key ends the read here, and data.notesData keeps what it held.
  if (tracks == json.end()) return;
  json_record::RequireObject(*tracks);
  for (const auto& [key, notes] : tracks->items()) {
    int32_t track = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), track);
    // from_chars stops at the first character that does not fit, so the end check is what refuses
    // a key like 3x; an empty or out-of-range key fails through the error code.
    if (error != std::errc() || end != key.data() + key.size()) {
      throw nlohmann::json::type_error::create(302, "track key is not a number: " + key, &json);
    }
    notes.get_to(data.notesData[track]);
  }
}

}  // namespace keystride
