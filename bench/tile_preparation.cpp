// Tile preparation of a 100,000-note song: the algorithm alone, cut into frame slices on the
// real clock as the game runs it (the cache write is not included), and once on a fresh heap,
// as a game that has just started prepares a song. The first two also free the tiles they made
// in each iteration. Goals: under 1.5 ms warm, under 5 ms on a fresh heap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "fresh_heap.h"
#include "platform/core/clock.h"
#include "song/tile_preparer.h"

namespace keystride {
namespace {

constexpr int kNotes = 100000;
constexpr float kSecondsPerTick = 0.00125f;

NoteData Note(int32_t tick, int32_t ticks, int32_t key) {
  NoteData note;
  note.tickAppear = tick;
  note.timeAppear = static_cast<float>(tick) * kSecondsPerTick;
  note.durationInTick = ticks;
  note.duration = static_cast<float>(ticks) * kSecondsPerTick;
  note.nodeID = key;
  note.volume = 0.8f;
  return note;
}

// A song with tiles of one beat: mostly single notes, with two- and three-note chords, long
// notes and short notes among them. The playback track repeats the note track and adds an
// accompaniment note on every off-beat, so it is about twice as dense.
struct Song {
  std::vector<NoteData> notes;
  std::vector<NoteData> playback;

  Song() {
    int32_t tick = 0;
    for (int group = 0; static_cast<int>(notes.size()) < kNotes; ++group) {
      const int kind = group % 10;
      const int size = kind == 7 ? 2 : kind == 8 ? 3 : 1;
      const int32_t ticks = kind == 9 ? 960 : kind == 5 ? 120 : 480;
      for (int k = 0; k < size; ++k) notes.push_back(Note(tick, ticks, 60 + (group + 4 * k) % 24));
      playback.push_back(Note(tick + 240, 240, 48 + group % 12));
      tick += std::max(ticks, 480);
    }
    notes.resize(kNotes);
    playback.insert(playback.end(), notes.begin(), notes.end());
    std::stable_sort(playback.begin(), playback.end(), [](const NoteData& a, const NoteData& b) {
      return a.timeAppear < b.timeAppear;
    });
  }
};

const Song& TheSong() {
  static const Song song;
  return song;
}

void BM_PrepareTiles(benchmark::State& state) {
  const Song& song = TheSong();
  for (auto _ : state) {
    TilePreparer preparer(song.notes, song.playback, 420, 540);
    preparer.RunToEnd();
    benchmark::DoNotOptimize(preparer.TakeTiles());
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_PrepareTiles)->Unit(benchmark::kMillisecond);

void BM_PrepareTilesInSlices(benchmark::State& state) {
  const Song& song = TheSong();
  RealClock clock;
  for (auto _ : state) {
    TilePreparer preparer(song.notes, song.playback, 420, 540);
    while (!preparer.Run(clock, 1.0)) {
    }
    benchmark::DoNotOptimize(preparer.TakeTiles());
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_PrepareTilesInSlices)->Unit(benchmark::kMillisecond);

void BM_PrepareTilesOnFreshHeap(benchmark::State& state) {
  const Song& song = TheSong();
  bench::OnFreshHeap(state, [&] {
    TilePreparer preparer(song.notes, song.playback, 420, 540);
    preparer.RunToEnd();
    return preparer.TakeTiles();
  });
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_PrepareTilesOnFreshHeap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keystride

BENCHMARK_MAIN();
