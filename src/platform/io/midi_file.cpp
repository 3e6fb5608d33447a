/*
 * Splits a Standard MIDI File into chunks and decodes the events of its tracks, refusing damaged
 * input with a reason. MidiChunks::Read checks the header and chunk bounds, MidiTrackReader walks
 * one track body, and MidiFile::Parse joins the two and stores the events. Chunks and readers
 * point into the caller's buffer, which must outlive them, while a parsed MidiFile owns copies. A
 * reader's failure is kept in reason_, so a caller loops until Next returns false and then asks
 * Failed whether that was the end or damage.
 */
#include "platform/io/midi_file.h"

#include <algorithm>
#include <cstring>

namespace keystride {
namespace {

constexpr size_t kChunkHeaderSize = 8;  // four-letter type, 32-bit big-endian length
constexpr uint32_t kMidiHeaderLength = 6;

// The caller must have checked that four bytes are there. The bytes 00 00 01 E0 give 480.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

bool IsChunk(const uint8_t* p, const char* type) {
  return std::memcmp(p, type, 4) == 0;
}

template <class T>
std::optional<T> Refuse(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

}  // namespace

MidiTrackReader::MidiTrackReader(std::span<const uint8_t> file, std::span<const uint8_t> body,
                                 size_t index)
    : file_(file.data()), pos_(body.data()), end_(body.data() + body.size()), index_(index) {}

std::string MidiTrackReader::Error() const {
  if (!reason_) return "";
  // The body lies inside the file, so the difference is an offset from the file's start, at the
  // point where reading stopped.
  return "track " + std::to_string(index_) + ": " + reason_ + " at byte " +
         std::to_string(pos_ - file_);
}

bool MidiTrackReader::ReadSystemEvent(MidiEvent& event) {
  // After this, a data byte where a status is expected makes Next fail until a new channel status
  // arrives.
  running_ = 0;
  if (event.IsMeta()) {
    if (pos_ == end_) return Fail(kEndsInsideEvent);
    event.metaType = *pos_++;
  } else if (event.status != 0xF0 && event.status != 0xF7) {
    return Fail("system message that a file cannot hold");
  }
  uint32_t length = 0;
  if (!ReadVarLen(length)) return false;
  // Compared with the bytes left, before pos_ moves, so the pointer cannot be pushed past the
  // chunk.
  if (length > static_cast<size_t>(end_ - pos_)) return Fail(kEndsInsideEvent);
  data_ = {pos_, length};
  pos_ += length;
  // A denominator of 2^255 makes a tempo no number holds; music writes nothing below a 128th.
  if (event.IsMeta() && event.metaType == MidiEvent::kTimeSignature && length >= 2 &&
      data_[1] > kMaxDenominatorExponent) {
    return Fail("time signature with a denominator above 2^7");
  }
  // Pulling the end in makes the following Next return false without a failure; bytes after End of
  // Track are ignored.
  if (event.IsMeta() && event.metaType == MidiEvent::kEndOfTrack) end_ = pos_;
  return true;
}

bool MidiTrackReader::Fail(const char* reason) {
  reason_ = reason;
  return false;
}

std::optional<MidiChunks> MidiChunks::Read(std::span<const uint8_t> bytes, std::string* error) {
  const uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  if (size < kChunkHeaderSize || !IsChunk(data, "MThd")) {
    return Refuse<MidiChunks>(error, "not a Standard MIDI File: no MThd header");
  }
  uint32_t headerLength = ReadU32(data + 4);
  if (headerLength < kMidiHeaderLength) {
    return Refuse<MidiChunks>(error, "MIDI header is too short");
  }
  // The size check above keeps this subtraction from wrapping. Together with the minimum of 6 it
  // guarantees 14 bytes, enough for the three fields read below.
  if (headerLength > size - kChunkHeaderSize) {
    return Refuse<MidiChunks>(error, "MIDI header runs past the end of the file");
  }
  MidiChunks chunks;
  chunks.file = bytes;
  chunks.format = ReadU16(data + 8);
  uint16_t trackCount = ReadU16(data + 10);
  chunks.division = ReadU16(data + 12);
  if (chunks.division == 0) return Refuse<MidiChunks>(error, "time division is 0");
  if (chunks.division & 0x8000) {
    return Refuse<MidiChunks>(error, "SMPTE time division is not supported");
  }

  // Uses the declared length, so a header longer than 6 bytes is stepped over whole.
  size_t offset = kChunkHeaderSize + headerLength;
  // The declared count is only a hint, capped by how many chunk headers could fit. A 100-byte file
  // with a 6-byte header reserves at most (100 - 14) / 8 = 10 entries, whatever it declares.
  chunks.tracks.reserve(std::min<size_t>(trackCount, (size - offset) / kChunkHeaderSize));
  // Real files often end in a few bytes of padding, too short to be a chunk: they are ignored.
  while (size - offset >= kChunkHeaderSize) {
    const uint8_t* chunk = data + offset;
    uint32_t length = ReadU32(chunk + 4);
    // The loop condition leaves at least 8 bytes here, so the subtraction cannot wrap, and passing
    // this check keeps offset within size.
    if (length > size - offset - kChunkHeaderSize) {
      return Refuse<MidiChunks>(error, "chunk at byte " + std::to_string(offset) + " of length " +
                                           std::to_string(length) +
                                           " runs past the end of the file");
    }
    if (IsChunk(chunk, "MTrk")) chunks.tracks.push_back({chunk + kChunkHeaderSize, length});
    offset += kChunkHeaderSize + length;
  }
  return chunks;
}

std::optional<MidiFile> MidiFile::Parse(std::span<const uint8_t> bytes, std::string* error) {
  auto chunks = MidiChunks::Read(bytes, error);
  if (!chunks) return std::nullopt;
  MidiFile file;
  file.format = chunks->format;
  file.division = chunks->division;
  file.tracks.resize(chunks->tracks.size());
  for (size_t index = 0; index < file.tracks.size(); ++index) {
    auto& events = file.tracks[index].events;
    // Three bytes is a common event size; reserving avoids most regrowth on large tracks.
    events.reserve(chunks->tracks[index].size() / 3);
    MidiTrackReader reader = chunks->Track(index);
    MidiEvent event;
    while (reader.Next(event)) {
      // Next leaves `data` alone, so the payload is copied from the reader's view on the next
      // line; for channel events that view is empty.
      MidiEvent& stored = events.emplace_back(event);
      stored.data.assign(reader.Data().begin(), reader.Data().end());
    }
    // One damaged track refuses the whole file, including the tracks already read.
    if (reader.Failed()) return Refuse<MidiFile>(error, reader.Error());
  }
  return file;
}

}  // namespace keystride
