// One save as the game makes it: written to a copy, the copy flushed, renamed over the old file
// and the folder flushed, on the disk that holds the working folder (as the data folder would
// be; the system's temporary folder may be in memory, where a flush costs nothing). A player's
// profile is a few kilobytes, a large saved catalogue about 64 kB. Goal: under 5 ms, also for a
// file sealed with a password (the key is stretched once, not on every save).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/file_utilities.h"
#include "bench_paths.h"
#include "platform/io/storage.h"

namespace {

std::filesystem::path BenchFolder() {
  return std::filesystem::current_path() / ("keystride-bench-save-" + std::to_string(::getpid()));
}

void BM_SaveFile(benchmark::State& state) {
  const std::filesystem::path folder = BenchFolder();
  const std::string text(static_cast<size_t>(state.range(0)), 'x');
  std::string error;
  for (auto _ : state) {
    if (!keystride::Storage::WriteFileAtomic(folder / "profile", text, &error)) {
      keystride::bench::Fail(error);
    }
  }
  std::filesystem::remove_all(folder);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SaveFile)->Arg(4 << 10)->Arg(64 << 10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SaveSealedFile(benchmark::State& state) {
  const std::filesystem::path folder = BenchFolder();
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "profile").string();
  const std::string text(static_cast<size_t>(state.range(0)), 'x');
  std::string error;
  for (auto _ : state) {
    if (!keystride::FileUtilities::SaveFileWithPassword(text, path, "bench password", true,
                                                        &error)) {
      keystride::bench::Fail("cannot save a sealed file: " + error);
    }
  }
  std::filesystem::remove_all(folder);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SaveSealedFile)->Arg(4 << 10)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
