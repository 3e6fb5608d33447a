#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace keystride::testing {

using MidiBytes = std::vector<uint8_t>;

// Standard MIDI File pieces for hand-made (also damaged) files.
MidiBytes VarLen(uint32_t value);
MidiBytes Chunk(std::string_view type, const MidiBytes& body);
MidiBytes MidiHeader(uint16_t format, uint16_t trackCount, uint16_t division);

// The events of one track, added in time order at absolute ticks.
class MidiTrackWriter {
 public:
  bool runningStatus = false;  // leave out a status byte equal to the one before
  bool endOfTrack = true;      // close the track with End of Track

  MidiTrackWriter& NoteOn(uint32_t tick, uint8_t key, uint8_t velocity, uint8_t channel = 0);
  MidiTrackWriter& NoteOff(uint32_t tick, uint8_t key, uint8_t velocity = 0, uint8_t channel = 0);
  // Any channel event: `status` with its channel, then its one or two data bytes.
  MidiTrackWriter& Channel(uint32_t tick, uint8_t status, std::initializer_list<uint8_t> data);
  MidiTrackWriter& Tempo(uint32_t tick, uint32_t microsPerQuarter);
  MidiTrackWriter& TimeSignature(uint32_t tick, uint8_t numerator, uint8_t denominatorExponent);
  MidiTrackWriter& Meta(uint32_t tick, uint8_t type, std::initializer_list<uint8_t> data);
  // A text meta event.
  MidiTrackWriter& Text(uint32_t tick, std::string_view text);
  MidiTrackWriter& Sysex(uint32_t tick, std::initializer_list<uint8_t> data);
  // Bytes copied as they are, with no delta time; running status starts over after them.
  MidiTrackWriter& Raw(std::initializer_list<uint8_t> bytes);

  // The MTrk chunk.
  MidiBytes Build() const;

 private:
  void Delta(uint32_t tick);
  void Status(uint8_t status);
  template <class Bytes>
  void Append(const Bytes& bytes) {
    body_.insert(body_.end(), bytes.begin(), bytes.end());
  }

  MidiBytes body_;
  uint32_t lastTick_ = 0;
  uint8_t lastStatus_ = 0;
};

// A whole file: the header, then the tracks and extra chunks in the order they were added.
class MidiWriter {
 public:
  explicit MidiWriter(uint16_t division = 480, uint16_t format = 1);

  MidiTrackWriter& AddTrack();
  // A chunk of any type, e.g. one a reader must skip.
  void AddChunk(std::string_view type, std::initializer_list<uint8_t> body);

  MidiBytes Build() const;

 private:
  struct Part {
    MidiTrackWriter* track = nullptr;
    MidiBytes chunk;
  };
  uint16_t division_;
  uint16_t format_;
  std::deque<MidiTrackWriter> tracks_;  // a deque keeps handed-out references valid
  std::vector<Part> parts_;
};

}  // namespace keystride::testing
