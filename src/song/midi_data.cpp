/*
 * Converts extracted MIDI notes to and from JSON, either as a tree or as text streamed note by
 * note. Both writers take the plain fields from Head, so a field added there reaches both, but
 * from_json needs its own matching line.
 */
#include "song/midi_data.h"

#include <charconv>
#include <ostream>

namespace keystride {

namespace {

// Every field but the notes.
Json Head(const MidiData& data) {
  Json json = Json::object();
  json_record::Put(json, "songName", data.songName);
  json_record::Put(json, "beatsPerMinute", data.beatsPerMinute);
  json_record::Put(json, "deltaTickPerQuarterNote", data.deltaTickPerQuarterNote);
  json_record::Put(json, "denominator", data.denominator);
  json_record::Put(json, "delay", data.delay);
  return json;
}

}  // namespace

void to_json(Json& json, const MidiData& data) {
  json = Head(data);
  Json tracks = Json::object();
  // The map's keys are distinct and in order already: appended, they need no search each.
  auto& entries = tracks.get_ref<Json::object_t&>();
  for (const auto& [track, notes] : data.notesData)
    entries.emplace_back(std::to_string(track), notes);
  json["notesData"] = std::move(tracks);
}

void WriteJsonText(std::ostream& out, const MidiData& data) {
  // Bytes that are not valid UTF-8 are replaced in the output; the library's default handler would
  // throw on them.
  std::string head = Head(data).dump(-1, ' ', false, Json::error_handler_t::replace);
  head.pop_back();  // the closing brace: the notes come first
  // The leading comma relies on Head having written at least one field.
  out << head << R"(,"notesData":{)";
  // Empty before the first track, a comma after it: an empty track 0 and an empty track 1 give
  // {"0":[],"1":[]}.
  const char* trackSeparator = "";
  for (const auto& [track, notes] : data.notesData) {
    out << trackSeparator << '"' << track << R"(":[)";
    trackSeparator = ",";
    for (size_t i = 0; i < notes.size(); ++i) out << (i ? "," : "") << ToJsonText(notes[i]);
    out << ']';
  }
  out << "}}";
}

void from_json(const Json& json, MidiData& data) {
  json_record::RequireObject(json);
  json_record::Take(json, "songName", data.songName);
  json_record::Take(json, "beatsPerMinute", data.beatsPerMinute);
  json_record::Take(json, "deltaTickPerQuarterNote", data.deltaTickPerQuarterNote);
  json_record::Take(json, "denominator", data.denominator);
  json_record::Take(json, "delay", data.delay);
  auto tracks = json.find("notesData");
  // Without this key the notes already in `data` stay as they were.
  if (tracks == json.end()) return;
  json_record::RequireObject(*tracks);
  for (const auto& [key, notes] : tracks->items()) {
    int32_t track = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), track);
    // The whole key must be a number that fits: "1" passes, while "", "1a" and "99999999999"
    // throw, leaving the fields read so far in `data`.
    if (error != std::errc() || end != key.data() + key.size()) {
      throw nlohmann::json::type_error::create(302, "track key is not a number: " + key, &json);
    }
    // Keys such as "1" and "01" name the same track, and the later one replaces the earlier notes.
    notes.get_to(data.notesData[track]);
  }
}

}  // namespace keystride
