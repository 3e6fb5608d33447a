#include "game_song_writer.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/core/small_vector.h"
#include "song/level_loader.h"

namespace keystride::tool {
namespace {

// A note's events keep their three bytes inline: a heap block each would cost a long song
// about a hundred bytes a note.
struct TimedEvent {
  uint32_t tick = 0;
  int order = 0;  // at one tick: meta events, then note-offs, then note-ons
  SmallVector<uint8_t, 7> bytes;
};

void PutBigEndian(Bytes& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutVarLen(Bytes& out, uint32_t value) {
  uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (count-- > 0) out.push_back(static_cast<uint8_t>(groups[count] | (count ? 0x80 : 0)));
}

void AddNotes(std::vector<TimedEvent>& events, const std::vector<SongNote>& notes) {
  for (const SongNote& note : notes) {
    const auto velocity = std::max<uint8_t>(1, note.velocity);
    events.push_back({note.tick, 2, {0x90, note.key, velocity}});
    events.push_back({note.tick + note.length, 1, {0x80, note.key, 0}});
  }
}

void AddChunk(Bytes& out, std::string_view type, const Bytes& body) {
  out.insert(out.end(), type.begin(), type.end());
  PutBigEndian(out, static_cast<uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
}

Bytes Track(std::vector<TimedEvent> events) {
  std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
    return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
  });
  Bytes body;
  uint32_t last = 0;
  for (const TimedEvent& event : events) {
    PutVarLen(body, event.tick - last);
    body.insert(body.end(), event.bytes.begin(), event.bytes.end());
    last = event.tick;
  }
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  return body;
}

}  // namespace

Bytes GameSongWriter::Write(const ImportedSong& song) {
  std::vector<TimedEvent> sound;
  const uint32_t tempo = song.microsPerQuarter;
  sound.push_back({0,
                   0,
                   {0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16),
                    static_cast<uint8_t>(tempo >> 8), static_cast<uint8_t>(tempo)}});
  // The tile length chosen for the song travels with it, for a game given only the file.
  const std::string tileLength =
      std::string(LevelLoader::TICK_PER_TILE_TEXT) + std::to_string(song.tickPerTile);
  Bytes text(3 + tileLength.size());
  text[0] = 0xFF;
  text[1] = 0x01;  // a text event
  text[2] = static_cast<uint8_t>(tileLength.size());
  std::copy(tileLength.begin(), tileLength.end(), text.begin() + 3);
  sound.push_back({0, 0, SmallVector<uint8_t, 7>(text)});
  if (song.hasTimeSignature) {
    sound.push_back({0, 0, {0xFF, 0x58, 0x04, song.numerator, song.denominatorExponent, 24, 8}});
  }
  AddNotes(sound, song.sound);
  std::vector<TimedEvent> tiles;
  AddNotes(tiles, song.tiles);

  Bytes out;
  Bytes header;
  PutBigEndian(header, 1, 2);  // format 1
  PutBigEndian(header, 2, 2);  // two tracks
  PutBigEndian(header, song.division, 2);
  AddChunk(out, "MThd", header);
  AddChunk(out, "MTrk", Track(std::move(sound)));
  AddChunk(out, "MTrk", Track(std::move(tiles)));
  return out;
}

}  // namespace keystride::tool
