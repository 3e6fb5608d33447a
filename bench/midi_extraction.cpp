// Note extraction of a song-sized file: about 1 MB, two tracks, 150,000 notes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "song/midi_parser.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kNotesPerTrack = 75000;

void PutU32(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& body) {
  out.insert(out.end(), type, type + 4);
  PutU32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

// Under running status, closed by velocity-0 note-ons: 6 bytes a note.
Bytes PlaybackTrack() {
  Bytes body = {0x00, 0xFF, 0x58, 0x04, 4,    2,    24,   8,  // 4/4
                0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,     // 500000 us a quarter note
                0x00, 0x90, 48,   80,   0x3C, 48,   0};       // the first note sets the status
  for (int i = 1; i < kNotesPerTrack; ++i) {
    auto key = static_cast<uint8_t>(36 + i % 48);
    body.insert(body.end(), {0x00, key, 80, 0x3C, key, 0});
  }
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  return body;
}

// A legato melody with full status bytes: each note ends as the next one starts, 8 bytes a note.
Bytes NoteTrack() {
  Bytes body;
  auto key = [](int i) { return static_cast<uint8_t>(60 + i % 24); };
  for (int i = 0; i <= kNotesPerTrack; ++i) {
    if (i < kNotesPerTrack) body.insert(body.end(), {0x78, 0x90, key(i), 100});
    uint8_t delta = i < kNotesPerTrack ? 0x00 : 0x78;
    if (i > 0) body.insert(body.end(), {delta, 0x80, key(i - 1), 0x40});
  }
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  return body;
}

Bytes SongFile() {
  Bytes file;
  PutChunk(file, "MThd", {0, 1, 0, 2, 0x01, 0xE0});  // format 1, two tracks, 480 ticks
  PutChunk(file, "MTrk", PlaybackTrack());
  PutChunk(file, "MTrk", NoteTrack());
  return file;
}

void BM_ParseNotesData(benchmark::State& state) {
  const Bytes file = SongFile();
  size_t notes = 0;
  for (auto _ : state) {
    keystride::MidiData data;
    keystride::MidiParser::ParseNotesData(file, data);
    notes = data.notesData[0].size() + data.notesData[1].size();
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.counters["notes"] = static_cast<double>(notes);
}
BENCHMARK(BM_ParseNotesData)->Unit(benchmark::kMillisecond);

// A file of a million empty tracks, read and written as keystride-tool inspect-midi does: both
// must stay linear in the number of tracks.
void BM_InspectManyTracks(benchmark::State& state) {
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0xFF, 0xFF, 0x01, 0xE0};
  for (int64_t i = 0; i < state.range(0); ++i) PutChunk(file, "MTrk", {});
  for (auto _ : state) {
    keystride::MidiData data;
    keystride::MidiParser::ParseNotesData(file, data);
    std::ostringstream out;
    keystride::WriteJsonText(out, data);
    benchmark::DoNotOptimize(out);
  }
  state.counters["tracks"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_InspectManyTracks)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
