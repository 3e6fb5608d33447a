// Parsing a catalogue of 10,000 songs, in a warm heap and on a trimmed one, as at start-up.
// Goal: under 5 ms on the trimmed heap. And the heap the parsed catalogue holds against the size
// of its text (goal: under 1.5 times).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "core/game_manager.h"
#include "fresh_heap.h"

namespace {

// Builds one catalogue text in memory, then times GameManager::ParseStoreData on it in two ways.
// The first parses again and again in a heap already in use; the second goes through OnFreshHeap,
// which trims the heap outside the timed part. Both report throughput from the size of the text.
std::string Catalogue(int songs) {
  std::string text =
      "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
      "speedModifier,speedPerStar,type\n";
  for (int i = 0; i < songs; ++i) {
    std::string id = std::to_string(i);
    // The name is quoted because it holds a comma: row 4 starts 4,"Song 4, the long title" and
    // still has the header's thirteen fields.
    text += id + ",\"Song " + id + ", the long title\",Some Author,https://content.example/songs/" +
            id + ".mid,3,song" + id + ",120,45,160,480,1.25,1.5/2/2.5/3/3.5," +
            std::to_string(i % 3) + "\n";
  }
  return text;
}

void BM_ParseCatalogue(benchmark::State& state) {
  const std::string text = Catalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new store each time, so rows never pile up; destroying it is timed too.
    keystride::StoreDataModel store;
    bool ok = keystride::GameManager::ParseStoreData(text, store);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCatalogue)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParseCatalogueOnTrimmedHeap(benchmark::State& state) {
  const std::string text = Catalogue(static_cast<int>(state.range(0)));
  keystride::bench::OnFreshHeap(state, [&] {
    keystride::StoreDataModel store;
    if (!keystride::GameManager::ParseStoreData(text, store) || store.listAllSongs.empty()) {
      state.SkipWithError("the catalogue did not parse");
    }
    // Handing the store back leaves its release to the next untimed pause.
    return store;
  });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCatalogueOnTrimmedHeap)->Arg(10000)->Unit(benchmark::kMillisecond);

// The heap in use, as the allocator counts it (its own headers included).
size_t HeapInUse() {
  return mallinfo2().uordblks;
}

void BM_CatalogueHeapPerTextByte(benchmark::State& state) {
  const std::string text = Catalogue(static_cast<int>(state.range(0)));
  double ratio = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    keystride::StoreDataModel store;
    if (!keystride::GameManager::ParseStoreData(text, store)) {
      return state.SkipWithError("the catalogue did not parse");
    }
    ratio = static_cast<double>(HeapInUse() - before) / static_cast<double>(text.size());
  }
  state.counters["heapPerTextByte"] = ratio;
  state.counters["heapBytesPerRow"] =
      ratio * static_cast<double>(text.size()) / static_cast<double>(state.range(0));
}
BENCHMARK(BM_CatalogueHeapPerTextByte)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
