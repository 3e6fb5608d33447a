#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace keystride {

// One event of a track. Channel events carry their two data bytes; meta and sysex events
// carry their data bytes in `data`.
struct MidiEvent {
  uint32_t tick = 0;     // absolute, from the start of the track
  uint8_t status = 0;    // 0x80..0xEF channel event (running status resolved), 0xF0/0xF7 sysex, 0xFF meta
  uint8_t metaType = 0;  // meta events only
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  std::vector<uint8_t> data;

  bool IsChannel() const { return status >= 0x80 && status < 0xF0; }
  bool IsMeta() const { return status == 0xFF; }
  uint8_t Command() const { return status & 0xF0; }  // 0x90 note-on, 0x80 note-off, ...
  uint8_t Channel() const { return status & 0x0F; }
};

struct MidiTrack {
  std::vector<MidiEvent> events;
};

// A Standard MIDI File read from memory. The reader never reads past its buffer and rejects a
// damaged file with a reason.
struct MidiFile {
  uint16_t format = 0;
  uint16_t division = 0;  // ticks per quarter note (SMPTE divisions are rejected)
  std::vector<MidiTrack> tracks;

  // The file, or nothing with `error` set to a one-line reason.
  static std::optional<MidiFile> Parse(std::span<const uint8_t> bytes, std::string* error);
};

}  // namespace keystride
