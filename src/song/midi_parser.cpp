#include "song/midi_parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/midi_file.h"

namespace keystride {
namespace {

constexpr uint32_t kDefaultMicrosPerQuarter = 500000;
constexpr float kDefaultBeatsPerMinute = 120;
constexpr int32_t kDefaultDenominator = 2;

// Open note-ons by key number, most recent last.
using OpenNotes = std::array<std::vector<const MidiEvent*>, 128>;

struct FirstMetas {
  const MidiEvent* tempo = nullptr;
  const MidiEvent* timeSignature = nullptr;
};

// The first Set Tempo and the first Time Signature, track by track in file order. Events too
// short to hold their value do not count.
FirstMetas FindFirstMetas(const MidiFile& file) {
  FirstMetas found;
  for (const MidiTrack& track : file.tracks) {
    for (const MidiEvent& event : track.events) {
      if (!event.IsMeta()) continue;
      if (!found.tempo && event.metaType == MidiEvent::kSetTempo && event.data.size() >= 3) {
        found.tempo = &event;
      } else if (!found.timeSignature && event.metaType == MidiEvent::kTimeSignature &&
                 event.data.size() >= 2) {
        found.timeSignature = &event;
      }
      if (found.tempo && found.timeSignature) return found;
    }
  }
  return found;
}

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

NoteData MakeNote(const MidiEvent& on, uint32_t offTick, float secondsPerTick) {
  NoteData note;
  note.nodeID = on.data1;
  note.tickAppear = static_cast<int32_t>(on.tick);
  note.durationInTick = static_cast<int32_t>(offTick - on.tick);
  note.duration =
      note.durationInTick > 0 ? secondsPerTick * static_cast<float>(note.durationInTick) : 0;
  note.timeAppear = secondsPerTick * static_cast<float>(on.tick);
  note.volume = on.data2 / 127.0f;
  return note;
}

std::vector<NoteData> ExtractTrack(const MidiTrack& track, float secondsPerTick, OpenNotes& open) {
  for (auto& stack : open) stack.clear();
  std::vector<NoteData> notes;
  notes.reserve(track.events.size() / 2);
  for (const MidiEvent& event : track.events) {
    if (event.IsNoteOn()) {
      open[event.data1].push_back(&event);
    } else if (event.IsNoteOff()) {
      auto& stack = open[event.data1];
      if (stack.empty()) continue;
      notes.push_back(MakeNote(*stack.back(), event.tick, secondsPerTick));
      stack.pop_back();
    }
  }
  return notes;
}

bool Wanted(const std::vector<int32_t>* tracksToParse, int32_t track) {
  return !tracksToParse || tracksToParse->empty() ||
         std::find(tracksToParse->begin(), tracksToParse->end(), track) != tracksToParse->end();
}

}  // namespace

int32_t MidiParser::ParseNotesData(std::span<const uint8_t> midiData, MidiData& levelData,
                                   const std::vector<int32_t>* tracksToParse, std::string* error) {
  std::string reason;
  std::optional<MidiFile> file = MidiFile::Parse(midiData, &reason);
  if (error) *error = reason;
  if (!file) {
    levelData.notesData.clear();
    return 0;
  }

  FirstMetas metas = FindFirstMetas(*file);
  int32_t denominator = metas.timeSignature ? metas.timeSignature->data[1] : kDefaultDenominator;
  uint32_t microsPerQuarter = kDefaultMicrosPerQuarter;
  float beatsPerMinute = kDefaultBeatsPerMinute;
  if (metas.tempo) {
    const auto& value = metas.tempo->data;
    microsPerQuarter = uint32_t{value[0]} << 16 | uint32_t{value[1]} << 8 | value[2];
    beatsPerMinute = BeatsPerMinute(microsPerQuarter, denominator);
  }
  levelData.beatsPerMinute = beatsPerMinute;
  levelData.denominator = denominator;
  levelData.deltaTickPerQuarterNote = file->division;
  levelData.notesData.clear();

  float secondsPerTick =
      static_cast<float>(microsPerQuarter) / 1000000.0f / static_cast<float>(file->division);
  OpenNotes open;
  for (size_t index = 0; index < file->tracks.size(); ++index) {
    auto track = static_cast<int32_t>(index);
    if (!Wanted(tracksToParse, track)) continue;
    levelData.notesData[track] = ExtractTrack(file->tracks[index], secondsPerTick, open);
  }
  return 0;
}

}  // namespace keystride
