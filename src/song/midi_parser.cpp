#include "song/midi_parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/io/midi_file.h"

namespace keystride {
namespace {

constexpr uint32_t kDefaultMicrosPerQuarter = 500000;
constexpr float kDefaultBeatsPerMinute = 120;
constexpr int32_t kDefaultDenominator = 2;
// A note takes at least two events of three bytes: a delta time and two data bytes, the status
// left out under running status and the note closed by a velocity-0 note-on. So a track holds
// at most a sixth of its bytes in notes; a tighter guess would make a dense track regrow its list.
constexpr size_t kMinBytesPerNote = 6;
// A track with full status bytes or other events holds fewer notes than reserved: once read, its
// list gives back the spare room when that is more than an eighth of its notes.
constexpr size_t kSpareShare = 8;

// Velocity / 127 by velocity, computed once instead of a division per note.
constexpr std::array<float, 128> kVolumes = [] {
  std::array<float, 128> volumes{};
  for (size_t velocity = 0; velocity < volumes.size(); ++velocity) {
    volumes[velocity] = static_cast<float>(velocity) / 127.0f;
  }
  return volumes;
}();

// The nearest integer, halves going to the even one.
double RoundHalfToEven(double value) {
  double whole = std::floor(value);
  double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return whole;
}

float BeatsPerMinute(uint32_t microsPerQuarter, int32_t denominator) {
  uint32_t quarters = microsPerQuarter == 0 ? 0 : 60000000u / microsPerQuarter;
  double beats = RoundHalfToEven(std::ldexp(quarters * 0.25, denominator));
  return static_cast<float>(std::min<double>(beats, std::numeric_limits<float>::max()));
}

void SetTimes(NoteData& note, float secondsPerTick) {
  note.timeAppear = secondsPerTick * static_cast<float>(note.tickAppear);
  note.duration =
      note.durationInTick > 0 ? secondsPerTick * static_cast<float>(note.durationInTick) : 0;
}

// One pass over the tracks in file order. Only the first Set Tempo and the first Time
// Signature count, so a note read once the tempo is known gets its times at once; the notes
// read before it get them at the end.
class NoteExtraction {
 public:
  explicit NoteExtraction(uint16_t division) : division_(division) {}

  // Reads one track for its meta events and, when `notes` is given, appends its notes in
  // note-off order. False when the track is damaged.
  bool ReadTrack(MidiTrackReader& reader, std::vector<NoteData>* notes) {
    for (auto& stack : open_) stack.clear();
    size_t untimed = 0;
    MidiEvent event;
    while (reader.Next(event)) {
      if (event.IsMeta()) {
        TakeMeta(event, reader.Data());
      } else if (!notes) {
        continue;
      } else if (event.IsNoteOn()) {
        open_[event.data1].push_back({event.tick, event.data2});
      } else if (event.IsNoteOff() && !open_[event.data1].empty()) {
        NoteData& note = CloseNote(event, *notes);
        if (microsPerQuarter_) {
          SetTimes(note, secondsPerTick_);
        } else {
          ++untimed;
        }
      }
    }
    if (untimed > 0) untimed_.push_back({notes, untimed});
    return !reader.Failed();
  }

  void Finish(MidiData& levelData) {
    uint32_t microsPerQuarter = microsPerQuarter_.value_or(kDefaultMicrosPerQuarter);
    SetTempo(microsPerQuarter);
    for (auto [notes, count] : untimed_) {
      for (size_t i = 0; i < count; ++i) SetTimes((*notes)[i], secondsPerTick_);
    }
    levelData.denominator = denominator_.value_or(kDefaultDenominator);
    levelData.beatsPerMinute = microsPerQuarter_
                                   ? BeatsPerMinute(microsPerQuarter, levelData.denominator)
                                   : kDefaultBeatsPerMinute;
    levelData.deltaTickPerQuarterNote = division_;
  }

 private:
  struct OpenNote {
    uint32_t tick;
    uint8_t velocity;
  };

  // Events too short to hold their value do not count.
  void TakeMeta(const MidiEvent& event, std::span<const uint8_t> data) {
    if (event.metaType == MidiEvent::kSetTempo && !microsPerQuarter_ && data.size() >= 3) {
      microsPerQuarter_ = uint32_t{data[0]} << 16 | uint32_t{data[1]} << 8 | data[2];
      SetTempo(*microsPerQuarter_);
    } else if (event.metaType == MidiEvent::kTimeSignature && !denominator_ && data.size() >= 2) {
      denominator_ = data[1];
    }
  }

  void SetTempo(uint32_t microsPerQuarter) {
    secondsPerTick_ =
        static_cast<float>(microsPerQuarter) / 1000000.0f / static_cast<float>(division_);
  }

  // Appends the note closed by `off`: the most recent open note-on of its key.
  NoteData& CloseNote(const MidiEvent& off, std::vector<NoteData>& notes) {
    auto& stack = open_[off.data1];
    OpenNote on = stack.back();
    stack.pop_back();
    NoteData& note = notes.emplace_back();
    note.nodeID = off.data1;
    note.tickAppear = static_cast<int32_t>(on.tick);
    note.durationInTick = static_cast<int32_t>(off.tick - on.tick);
    note.volume = kVolumes[on.velocity];
    return note;
  }

  uint16_t division_;
  std::optional<uint32_t> microsPerQuarter_;
  std::optional<int32_t> denominator_;
  float secondsPerTick_ = 0;
  std::array<std::vector<OpenNote>, 128> open_;  // by key number, most recent last
  std::vector<std::pair<std::vector<NoteData>*, size_t>> untimed_;  // leading notes of a list
};

bool Wanted(const std::vector<int32_t>* tracksToParse, int32_t track) {
  return !tracksToParse || tracksToParse->empty() ||
         std::find(tracksToParse->begin(), tracksToParse->end(), track) != tracksToParse->end();
}

}  // namespace

int32_t MidiParser::ParseNotesData(std::span<const uint8_t> midiData, MidiData& levelData,
                                   const std::vector<int32_t>* tracksToParse, std::string* error) {
  std::string reason;
  std::optional<MidiChunks> chunks = MidiChunks::Read(midiData, &reason);
  levelData.notesData.clear();
  if (!chunks) {
    if (error) *error = reason;
    return 0;
  }
  NoteExtraction extraction(chunks->division);
  std::map<int32_t, std::vector<NoteData>> tracks;
  for (size_t index = 0; index < chunks->tracks.size(); ++index) {
    auto track = static_cast<int32_t>(index);
    std::vector<NoteData>* notes = nullptr;
    if (Wanted(tracksToParse, track)) {
      notes = &tracks[track];
      notes->reserve(chunks->tracks[index].size() / kMinBytesPerNote);
    }
    MidiTrackReader reader = chunks->Track(index);
    if (!extraction.ReadTrack(reader, notes)) {
      if (error) *error = reader.Error();
      return 0;
    }
    if (notes && notes->capacity() - notes->size() > notes->size() / kSpareShare) {
      notes->shrink_to_fit();
    }
  }
  extraction.Finish(levelData);
  levelData.notesData = std::move(tracks);
  if (error) error->clear();
  return 0;
}

}  // namespace keystride
