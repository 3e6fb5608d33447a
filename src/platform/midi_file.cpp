/*
 * Parses a Standard MIDI File held in memory into tracks of events. Parse checks the header, then
 * walks the chunks, giving each MTrk body to a TrackReader and stepping over other types. The
 * TrackReader moves one cursor through the body; its helpers record a reason on damage, which Fail
 * turns into a message with the track and byte offset. Damage in one track rejects the whole file.
 */
#include "platform/midi_file.h"

#include <algorithm>
#include <cstring>

namespace keystride {
namespace {

constexpr size_t kChunkHeaderSize = 8;  // four-letter type, 32-bit big-endian length
constexpr uint32_t kMidiHeaderLength = 6;

// Shifting the bytes together makes the result independent of the host's byte order and alignment.
// The caller must have checked that four bytes are there.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

bool IsChunk(const uint8_t* p, const char* type) {
  return std::memcmp(p, type, 4) == 0;
}

// Reads the events of one MTrk chunk body. Offsets in reasons count from the start of the file.
class TrackReader {
 public:
  TrackReader(const uint8_t* file, const uint8_t* body, size_t length, size_t index)
      : file_(file), pos_(body), end_(body + length), index_(index) {}

  // Stops at End of Track or at the end of the body, whichever comes first, and ignores bytes
  // after End of Track. On failure the track still holds the events read so far, the broken one
  // included, but Parse drops them all.
  bool Read(MidiTrack& track, std::string* error) {
    // Three bytes is a common event size; reserving avoids most regrowth on large tracks.
    track.events.reserve(static_cast<size_t>(end_ - pos_) / 3);
    uint32_t tick = 0;
    uint8_t running = 0;
    while (pos_ != end_) {
      uint32_t delta = 0;
      if (!ReadVarLen(delta)) return Fail(error);
      tick += delta;
      if (pos_ == end_) return Fail(error, kEndsInsideEvent);
      uint8_t status = *pos_;
      // Status bytes have the top bit set and data bytes do not. After 90 3C 40, a delta followed
      // by 3E 40 is another note-on: 3E stays unread for ReadChannelData and the last status is
      // reused.
      if (status & 0x80) {
        ++pos_;
      } else if (running == 0) {
        return Fail(error, "data byte with no running status");
      } else {
        status = running;
      }
      MidiEvent& event = track.events.emplace_back();
      event.tick = tick;
      event.status = status;
      if (event.IsChannel()) {
        running = status;
        if (!ReadChannelData(event)) return Fail(error);
        continue;
      }
      // Sysex and meta events cancel running status.
      running = 0;
      if (!ReadSystemEvent(event)) return Fail(error);
      if (event.IsMeta() && event.metaType == MidiEvent::kEndOfTrack) break;
    }
    return true;
  }

 private:
  static constexpr const char* kEndsInsideEvent = "track ends inside an event";

  // Seven bits per byte, highest group first, with the top bit meaning that more follow: 81 48
  // gives 1 << 7 | 0x48 = 200. Four bytes make at most 28 bits, so the value cannot overflow.
  bool ReadVarLen(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (pos_ == end_) return Problem(kEndsInsideEvent);
      uint8_t byte = *pos_++;
      value = value << 7 | (byte & 0x7F);
      if (!(byte & 0x80)) return true;
    }
    return Problem("variable-length number of more than four bytes");
  }

  bool ReadChannelData(MidiEvent& event) {
    // Program change and channel pressure carry one data byte, the other kinds two.
    size_t count = (event.status & 0xE0) == 0xC0 ? 1 : 2;
    if (static_cast<size_t>(end_ - pos_) < count) return Problem(kEndsInsideEvent);
    event.data1 = pos_[0];
    event.data2 = count == 2 ? pos_[1] : 0;
    // The cursor has not moved yet, so the reported offset is that of the first data byte.
    if ((event.data1 | event.data2) & 0x80) return Problem("channel data byte above 127");
    pos_ += count;
    return true;
  }

  // A meta event has a type byte before its length; a sysex event starts with the length. Other
  // statuses from 0xF1 to 0xFE are refused.
  bool ReadSystemEvent(MidiEvent& event) {
    if (event.IsMeta()) {
      if (pos_ == end_) return Problem(kEndsInsideEvent);
      event.metaType = *pos_++;
    } else if (event.status != 0xF0 && event.status != 0xF7) {
      return Problem("system message that a file cannot hold");
    }
    uint32_t length = 0;
    if (!ReadVarLen(length)) return false;
    // Compared with the bytes left before pos_ + length is formed, so the pointer cannot pass the
    // end.
    if (length > static_cast<size_t>(end_ - pos_)) return Problem(kEndsInsideEvent);
    event.data.assign(pos_, pos_ + length);
    pos_ += length;
    return true;
  }

  // Only stores the reason; Read then calls Fail without one, and Fail builds the message from
  // what is stored here.
  bool Problem(const char* reason) {
    reason_ = reason;
    return false;
  }

  bool Fail(std::string* error, const char* reason = nullptr) {
    if (reason) reason_ = reason;
    if (error) {
      *error = "track " + std::to_string(index_) + ": " + reason_ + " at byte " +
               std::to_string(pos_ - file_);
    }
    return false;
  }

  const uint8_t* file_;
  const uint8_t* pos_;
  const uint8_t* end_;
  size_t index_;
  const char* reason_ = "";
};

std::optional<MidiFile> Refuse(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::optional<MidiFile> MidiFile::Parse(std::span<const uint8_t> bytes, std::string* error) {
  const uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  // The size test must come first, as IsChunk reads four bytes unconditionally.
  if (size < kChunkHeaderSize || !IsChunk(data, "MThd")) {
    return Refuse(error, "not a Standard MIDI File: no MThd header");
  }
  uint32_t headerLength = ReadU32(data + 4);
  if (headerLength < kMidiHeaderLength) return Refuse(error, "MIDI header is too short");
  if (headerLength > size - kChunkHeaderSize) {
    return Refuse(error, "MIDI header runs past the end of the file");
  }
  MidiFile file;
  file.format = ReadU16(data + 8);
  uint16_t trackCount = ReadU16(data + 10);
  file.division = ReadU16(data + 12);
  if (file.division == 0) return Refuse(error, "time division is 0");
  // A set top bit means the division counts SMPTE frames instead of ticks per quarter note.
  if (file.division & 0x8000) return Refuse(error, "SMPTE time division is not supported");

  // Uses the declared length, so a header longer than six bytes is accepted and its extra bytes
  // are skipped.
  size_t offset = kChunkHeaderSize + headerLength;
  // The declared count only sizes the reservation, capped by the chunk headers that could still
  // fit: 65535 tracks declared with 8 bytes left reserves one.
  file.tracks.reserve(std::min<size_t>(trackCount, (size - offset) / kChunkHeaderSize));
  while (offset < size) {
    if (size - offset < kChunkHeaderSize) {
      return Refuse(error, "chunk header at byte " + std::to_string(offset) +
                               " runs past the end of the file");
    }
    const uint8_t* chunk = data + offset;
    uint32_t length = ReadU32(chunk + 4);
    // The check above leaves at least 8 bytes after offset, so this subtraction cannot wrap.
    if (length > size - offset - kChunkHeaderSize) {
      return Refuse(error, "chunk at byte " + std::to_string(offset) + " of length " +
                               std::to_string(length) + " runs past the end of the file");
    }
    if (IsChunk(chunk, "MTrk")) {
      // The index is taken before the track is added, so it starts at 0 and counts MTrk chunks
      // only.
      TrackReader reader(data, chunk + kChunkHeaderSize, length, file.tracks.size());
      if (!reader.Read(file.tracks.emplace_back(), error)) return std::nullopt;
    }
    offset += kChunkHeaderSize + length;
  }
  return file;
}

}  // namespace keystride
