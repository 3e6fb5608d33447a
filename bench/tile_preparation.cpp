// Tile preparation of a 100,000-note song: the algorithm alone, and cut into frame slices on the
// real clock as the game runs it (the cache write is not included). Each iteration also frees
// the tiles it made.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "gameplay/tile_preparer.h"
#include "platform/core/clock.h"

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

// For comparison: only making the tile records of the same song, each with a list of as many
// notes as its prepared tile has. The records keep their own copies of the notes, so this
// allocation is the floor of any preparation.
void BM_MakeTileRecordsOnly(benchmark::State& state) {
  const Song& song = TheSong();
  TilePreparer preparer(song.notes, song.playback, 420, 540);
  preparer.RunToEnd();
  std::vector<size_t> noteCounts;
  for (const TileData& tile : preparer.TakeTiles()) noteCounts.push_back(tile.notes.size());
  for (auto _ : state) {
    std::vector<TileData> tiles;
    tiles.reserve(song.notes.size());
    for (size_t count : noteCounts) {
      tiles.emplace_back().notes.assign(song.playback.begin(), song.playback.begin() + count);
    }
    benchmark::DoNotOptimize(tiles.data());
  }
}
BENCHMARK(BM_MakeTileRecordsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keystride

BENCHMARK_MAIN();
