// Decoding the 88 packaged piano samples: one after the other on one thread, as each of the clip
// loader's workers does with its share, and through the loader's worker threads.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_paths.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_loader.h"
#include "platform/audio/vorbis_decoder.h"
#include "platform/io/scratch_folder.h"
#include "platform/io/storage.h"

namespace {

// The packaged resources beside the program.
keystride::Storage& PackagedStorage() {
  // Built on the first call and shared by both benchmarks. The folder is declared first so that it
  // is destroyed last, after the storage that uses it.
  static keystride::ScratchFolder scratch("keystride-bench-decode-");
  static keystride::Storage storage(scratch.path(), keystride::bench::Resources());
  return storage;
}

std::vector<std::string> SampleNames() {
  std::vector<std::string> names;
  // 21 to 108 are the MIDI numbers of a piano's 88 keys, giving "Piano/21.ogg" to "Piano/108.ogg".
  for (int key = 21; key <= 108; ++key) names.push_back("Piano/" + std::to_string(key) + ".ogg");
  return names;
}

void BM_DecodeAllPianoSamplesOneThread(benchmark::State& state) {
  std::vector<keystride::Bytes> files;
  // The files are read before the timed loop, so that the result is decoding alone.
  for (const auto& name : SampleNames()) {
    auto bytes = PackagedStorage().ReadResource(name);
    if (!bytes) {
      keystride::bench::Fail("no " + name + " in " + keystride::bench::Resources().string());
    }
    files.push_back(std::move(*bytes));
  }
  for (auto _ : state) {
    // One decoder serves all 88 files of an iteration, and the next iteration starts with a new
    // one.
    keystride::VorbisDecoder decoder;
    for (const auto& bytes : files) {
      if (!decoder.Decode(bytes, "sample")) {
        keystride::bench::Fail("a piano sample does not decode");
      }
    }
  }
}
BENCHMARK(BM_DecodeAllPianoSamplesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAllPianoSamplesPrefetched(benchmark::State& state) {
  auto names = SampleNames();
  for (auto _ : state) {
    // A new loader each time keeps clips of the last iteration from being reused. Making and
    // destroying it is part of the measured time.
    keystride::ClipLoader loader(PackagedStorage());
    loader.Prefetch(names);
    for (const auto& name : names) {
      if (!loader.Load(name)) keystride::bench::Fail(name + " did not load");
    }
  }
}
// Real time matters here: the work is done on other threads, which the main thread's CPU time
// would leave out.
BENCHMARK(BM_LoadAllPianoSamplesPrefetched)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
