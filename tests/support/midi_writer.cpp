/*
 * Builds Standard MIDI Files byte by byte for tests. Each event method of MidiTrackWriter turns
 * its absolute tick into a delta, then appends status and data to the track body; Build wraps that
 * body in a chunk. MidiWriter keeps tracks and extra chunks in one ordered list and joins them
 * behind the header. Events must be added in tick order, because a delta cannot be negative.
 */
#include "support/midi_writer.h"

#include <cassert>

namespace keystride::testing {
namespace {

void PutU32(MidiBytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutU16(MidiBytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

}  // namespace

// Seven bits per byte, high group first, with the top bit set on all but the last byte: 480
// becomes 83 60, and 0 is a single 00.
MidiBytes VarLen(uint32_t value) {
  MidiBytes out{static_cast<uint8_t>(value & 0x7F)};
  while (value >>= 7) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  return out;
}

MidiBytes Chunk(std::string_view type, const MidiBytes& body) {
  assert(type.size() == 4);
  MidiBytes out(type.begin(), type.end());
  PutU32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

MidiBytes MidiHeader(uint16_t format, uint16_t trackCount, uint16_t division) {
  MidiBytes body;
  PutU16(body, format);
  PutU16(body, trackCount);
  PutU16(body, division);
  return Chunk("MThd", body);
}

MidiTrackWriter& MidiTrackWriter::NoteOn(uint32_t tick, uint8_t key, uint8_t velocity,
                                         uint8_t channel) {
  return Channel(tick, static_cast<uint8_t>(0x90 | channel), {key, velocity});
}

MidiTrackWriter& MidiTrackWriter::NoteOff(uint32_t tick, uint8_t key, uint8_t velocity,
                                          uint8_t channel) {
  return Channel(tick, static_cast<uint8_t>(0x80 | channel), {key, velocity});
}

MidiTrackWriter& MidiTrackWriter::Channel(uint32_t tick, uint8_t status,
                                          std::initializer_list<uint8_t> data) {
  Delta(tick);
  // lastStatus_ is kept even with runningStatus off, so the flag can be switched on mid-track. The
  // 0 left by other events matches no real status and forces the byte out.
  if (!runningStatus || status != lastStatus_) body_.push_back(status);
  lastStatus_ = status;
  Append(data);
  return *this;
}

// Stored in three bytes, so 500000 becomes 07 A1 20 and bits above the 24th are dropped.
MidiTrackWriter& MidiTrackWriter::Tempo(uint32_t tick, uint32_t microsPerQuarter) {
  return Meta(
      tick, 0x51,
      {static_cast<uint8_t>(microsPerQuarter >> 16), static_cast<uint8_t>(microsPerQuarter >> 8),
       static_cast<uint8_t>(microsPerQuarter)});
}

// The denominator is a power of two: 6/8 is passed as 6 and 3.
MidiTrackWriter& MidiTrackWriter::TimeSignature(uint32_t tick, uint8_t numerator,
                                                uint8_t denominatorExponent) {
  return Meta(tick, 0x58, {numerator, denominatorExponent, 24, 8});
}

MidiTrackWriter& MidiTrackWriter::Meta(uint32_t tick, uint8_t type,
                                       std::initializer_list<uint8_t> data) {
  Delta(tick);
  Status(0xFF);
  body_.push_back(type);
  Append(VarLen(static_cast<uint32_t>(data.size())));
  Append(data);
  return *this;
}

MidiTrackWriter& MidiTrackWriter::Text(uint32_t tick, std::string_view text) {
  Delta(tick);
  Status(0xFF);
  body_.push_back(0x01);
  Append(VarLen(static_cast<uint32_t>(text.size())));
  body_.insert(body_.end(), text.begin(), text.end());
  return *this;
}

MidiTrackWriter& MidiTrackWriter::Sysex(uint32_t tick, std::initializer_list<uint8_t> data) {
  Delta(tick);
  Status(0xF0);
  Append(VarLen(static_cast<uint32_t>(data.size())));
  Append(data);
  return *this;
}

// lastTick_ does not move, so any delta time inside these bytes is not counted for the next event.
MidiTrackWriter& MidiTrackWriter::Raw(std::initializer_list<uint8_t> bytes) {
  Append(bytes);
  lastStatus_ = 0;
  return *this;
}

MidiBytes MidiTrackWriter::Build() const {
  MidiBytes body = body_;
  // Works on a copy, so events can still be added after a Build. The leading 00 puts End of Track
  // at the last event's tick.
  if (endOfTrack) body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  return Chunk("MTrk", body);
}

void MidiTrackWriter::Delta(uint32_t tick) {
  assert(tick >= lastTick_);
  Append(VarLen(tick - lastTick_));
  lastTick_ = tick;
}

// Meta and sysex events cancel running status.
void MidiTrackWriter::Status(uint8_t status) {
  body_.push_back(status);
  lastStatus_ = 0;
}

MidiWriter::MidiWriter(uint16_t division, uint16_t format) : division_(division), format_(format) {}

MidiTrackWriter& MidiWriter::AddTrack() {
  MidiTrackWriter& track = tracks_.emplace_back();
  parts_.push_back({&track, {}});
  return track;
}

void MidiWriter::AddChunk(std::string_view type, std::initializer_list<uint8_t> body) {
  parts_.push_back({nullptr, Chunk(type, body)});
}

MidiBytes MidiWriter::Build() const {
  // The header counts only tracks from AddTrack, not extra chunks. Tracks are built here, so
  // events added through their references until now are included.
  MidiBytes out = MidiHeader(format_, static_cast<uint16_t>(tracks_.size()), division_);
  for (const Part& part : parts_) {
    MidiBytes chunk = part.track ? part.track->Build() : part.chunk;
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

}  // namespace keystride::testing
