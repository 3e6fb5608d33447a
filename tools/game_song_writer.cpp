#include "game_song_writer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "song/level_loader.h"

namespace keystride::tool {
namespace {

void PutBigEndian(Bytes& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Seven bits go in each byte, highest group first, with the top bit set on all but the last: 480
// becomes 0x83 0x60.
void PutVarLen(Bytes& out, uint32_t value) {
  uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (count-- > 0) out.push_back(static_cast<uint8_t>(groups[count] | (count ? 0x80 : 0)));
}

void AddChunk(Bytes& out, std::string_view type, const Bytes& body) {
  out.insert(out.end(), type.begin(), type.end());
  PutBigEndian(out, static_cast<uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
}

// A note's event as one number that sorts as the track is written: by tick, note-offs before
// note-ons, then in the song's order. Eight bytes an event keep a long song's tracks small.
uint64_t EventKey(uint32_t tick, bool noteOn, size_t note) {
  return uint64_t{tick} << 32 | uint64_t{noteOn} << 31 | note;
}

// The meta events at the start, then the notes' events in time order.
Bytes Track(const std::vector<Bytes>& metaEvents, const std::vector<SongNote>& notes) {
  std::vector<uint64_t> keys;
  keys.reserve(2 * notes.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    keys.push_back(EventKey(notes[i].tick, true, i));
    keys.push_back(EventKey(notes[i].tick + notes[i].length, false, i));
  }
  std::sort(keys.begin(), keys.end());
  Bytes body;
  for (const Bytes& event : metaEvents) {
    body.push_back(0x00);
    body.insert(body.end(), event.begin(), event.end());
  }
  uint32_t last = 0;
  for (const uint64_t key : keys) {
    const auto tick = static_cast<uint32_t>(key >> 32);
    const SongNote& note = notes[key & 0x7FFFFFFF];
    PutVarLen(body, tick - last);
    if (key >> 31 & 1) {
      body.insert(body.end(), {0x90, note.key, std::max<uint8_t>(1, note.velocity)});
    } else {
      body.insert(body.end(), {0x80, note.key, 0});
    }
    last = tick;
  }
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  return body;
}

}  // namespace

Bytes GameSongWriter::Write(const ImportedSong& song) {
  const uint32_t tempo = song.microsPerQuarter;
  std::vector<Bytes> meta = {{0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16),
                              static_cast<uint8_t>(tempo >> 8), static_cast<uint8_t>(tempo)}};
  // The tile length chosen for the song travels with it, for a game given only the file.
  const std::string tileLength =
      std::string(LevelLoader::TICK_PER_TILE_TEXT) + std::to_string(song.tickPerTile);
  Bytes& text = meta.emplace_back(3 + tileLength.size());
  text[0] = 0xFF;
  text[1] = 0x01;  // a text event
  text[2] = static_cast<uint8_t>(tileLength.size());
  std::copy(tileLength.begin(), tileLength.end(), text.begin() + 3);
  if (song.hasTimeSignature) {
    meta.push_back({0xFF, 0x58, 0x04, song.numerator, song.denominatorExponent, 24, 8});
  }

  Bytes out;
  Bytes header;
  PutBigEndian(header, 1, 2);  // format 1
  PutBigEndian(header, 2, 2);  // two tracks
  PutBigEndian(header, song.division, 2);
  AddChunk(out, "MThd", header);
  AddChunk(out, "MTrk", Track(meta, song.sound));
  AddChunk(out, "MTrk", Track({}, song.tiles));
  return out;
}

}  // namespace keystride::tool
