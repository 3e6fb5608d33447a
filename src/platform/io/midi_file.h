#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace keystride {

// One event of a track. Channel events carry their data bytes (0..127) in `data1`/`data2`;
// meta and sysex events carry their data bytes in `data`.
struct MidiEvent {
  static constexpr uint8_t kMeta = 0xFF;
  static constexpr uint8_t kNoteOff = 0x80;
  static constexpr uint8_t kNoteOn = 0x90;
  static constexpr uint8_t kEndOfTrack = 0x2F;
  static constexpr uint8_t kSetTempo = 0x51;
  static constexpr uint8_t kTimeSignature = 0x58;

  uint32_t tick = 0;  // absolute, from the start of the track
  // 0x80..0xEF channel event (running status resolved), 0xF0/0xF7 sysex, 0xFF meta.
  uint8_t status = 0;
  uint8_t metaType = 0;  // meta events only
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  std::vector<uint8_t> data;

  bool IsChannel() const { return status >= 0x80 && status < 0xF0; }
  bool IsMeta() const { return status == kMeta; }
  uint8_t Command() const { return status & 0xF0; }  // 0x90 note-on, 0x80 note-off, ...
  uint8_t Channel() const { return status & 0x0F; }
  // A note-on of velocity 0 is a note-off, as the format allows.
  bool IsNoteOn() const { return Command() == kNoteOn && data2 != 0; }
  bool IsNoteOff() const { return Command() == kNoteOff || (Command() == kNoteOn && data2 == 0); }
};

struct MidiTrack {
  std::vector<MidiEvent> events;  // in file order, up to and including End of Track
};

// Reads the events of one track chunk in file order, one at a time, without storing them; for
// callers that only need a summary of a large file.
class MidiTrackReader {
 public:
  // `body` is the chunk's data inside `file`; reasons give offsets in `file`.
  MidiTrackReader(std::span<const uint8_t> file, std::span<const uint8_t> body, size_t index);

  // Fills every field of `event` but `data` with the next event. False after End of Track, at
  // the end of the chunk, or when the track is damaged. Defined here so that the per-event
  // loop of a caller inlines it.
  bool Next(MidiEvent& event) {
    if (pos_ == end_ || reason_) return false;
    uint32_t delta = 0;
    if (!ReadVarLen(delta)) return false;
    tick_ += delta;
    if (pos_ == end_) return Fail(kEndsInsideEvent);
    uint8_t status = *pos_;
    if (status & 0x80) {
      ++pos_;
    } else if (running_ == 0) {
      return Fail("data byte with no running status");
    } else {
      status = running_;
    }
    event.tick = tick_;
    event.status = status;
    event.metaType = 0;
    event.data1 = 0;
    event.data2 = 0;
    data_ = {};
    if (!event.IsChannel()) return ReadSystemEvent(event);
    running_ = status;
    return ReadChannelData(event);
  }
  // The data bytes of the meta or sysex event just read, inside the file's buffer.
  std::span<const uint8_t> Data() const { return data_; }
  bool Failed() const { return reason_ != nullptr; }
  // One line naming the damage, once `Failed()`.
  std::string Error() const;

 private:
  static constexpr const char* kEndsInsideEvent = "track ends inside an event";
  static constexpr uint8_t kMaxDenominatorExponent = 7;

  bool ReadVarLen(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (pos_ == end_) return Fail(kEndsInsideEvent);
      uint8_t byte = *pos_++;
      value = value << 7 | (byte & 0x7F);
      if (!(byte & 0x80)) return true;
    }
    return Fail("variable-length number of more than four bytes");
  }

  bool ReadChannelData(MidiEvent& event) {
    // Program change and channel pressure carry one data byte, the other kinds two.
    size_t count = (event.status & 0xE0) == 0xC0 ? 1 : 2;
    if (static_cast<size_t>(end_ - pos_) < count) return Fail(kEndsInsideEvent);
    event.data1 = pos_[0];
    event.data2 = count == 2 ? pos_[1] : 0;
    if ((event.data1 | event.data2) & 0x80) return Fail("channel data byte above 127");
    pos_ += count;
    return true;
  }

  // Meta and sysex events; they cancel running status.
  bool ReadSystemEvent(MidiEvent& event);
  bool Fail(const char* reason);

  const uint8_t* file_;
  const uint8_t* pos_;
  const uint8_t* end_;
  size_t index_;
  uint32_t tick_ = 0;
  uint8_t running_ = 0;
  std::span<const uint8_t> data_;
  const char* reason_ = nullptr;
};

// The header and track chunks of a Standard MIDI File, checked, their events not yet read.
struct MidiChunks {
  std::span<const uint8_t> file;
  uint16_t format = 0;
  uint16_t division = 0;                         // ticks per quarter note
  std::vector<std::span<const uint8_t>> tracks;  // bodies of the MTrk chunks in file order

  MidiTrackReader Track(size_t index) const { return {file, tracks[index], index}; }

  // The chunks, or nothing with `error` (when given) set to a one-line reason.
  static std::optional<MidiChunks> Read(std::span<const uint8_t> bytes, std::string* error);
};

// A Standard MIDI File read from memory. The reader never reads past its buffer and rejects a
// damaged file with a reason.
struct MidiFile {
  uint16_t format = 0;
  uint16_t division = 0;          // ticks per quarter note (SMPTE divisions are rejected)
  std::vector<MidiTrack> tracks;  // the MTrk chunks in file order; other chunks are skipped

  // The largest song file read: real songs are well under 1 MB.
  static constexpr uint64_t kMaxFileBytes = 16 << 20;

  // The file, or nothing with `error` (when given) set to a one-line reason.
  static std::optional<MidiFile> Parse(std::span<const uint8_t> bytes, std::string* error);
};

}  // namespace keystride
