// From AudioManager::PlaySound to the first buffer with a non-zero sample handed to the SDL
// device, on the default output, or on SDL's dummy driver (which calls back in real time) when
// there is no sound card. Each iteration's time is that latency; a sound that never arrives
// ends the program with a message instead of waiting for ever.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "backends/sdl/sdl_audio.h"
#include "bench_paths.h"
#include "platform/io/scratch_folder.h"
#include "song/audio_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Far longer than any device buffer.
constexpr auto kNoSoundAfter = std::chrono::seconds(2);

struct Probe {
  std::atomic<bool> waiting{false};
  std::atomic<Clock::rep> seenAt{0};

  void Look(const float* samples, int frames) {
    if (!waiting.load()) return;
    if (std::any_of(samples, samples + frames * 2, [](float s) { return s != 0.0f; })) {
      seenAt.store(Clock::now().time_since_epoch().count());
      waiting.store(false);
    }
  }
};

std::unique_ptr<keystride::SdlAudio> OpenDevice(keystride::Engine& engine, Probe& probe) {
  // SDL would otherwise take SIGINT and SIGTERM for its own quit event, so that a bench stuck
  // in its loop could not be stopped.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  auto tap = [&probe](const float* samples, int frames) { probe.Look(samples, frames); };
  if (auto device = keystride::SdlAudio::Open(engine, tap)) return device;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return keystride::SdlAudio::Open(engine, tap);
}

void BM_PlaySoundToDevice(benchmark::State& state) {
  keystride::ScratchFolder scratch("keystride-bench-latency-");
  keystride::EngineOptions options;
  options.writableDir = scratch.path();
  options.resourcesDir = keystride::bench::Resources();
  keystride::Engine engine(std::move(options));
  Probe probe;
  auto device = OpenDevice(engine, probe);
  if (!device) {
    state.SkipWithError("no audio device opens");
    return;
  }
  const int bufferFrames = device->bufferFrames();
  engine.SetService<keystride::AudioDevice>(std::move(device));
  keystride::AudioManager& audio = keystride::AudioManager::Instance();
  audio.Initialize();

  double worst = 0;
  for (auto _ : state) {
    // A fresh pool silences the last sound; its fade is over well within two buffers.
    audio.UnLoadSoundForAndroidNative();
    audio.InitAudioControllWithDevice();
    int32_t id = audio.LoadSoundForAndroid("Piano/60.ogg");
    if (id <= 0) {
      keystride::bench::Fail("Piano/60.ogg did not load from " +
                             keystride::bench::Resources().string());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15));

    probe.waiting.store(true);
    auto start = Clock::now();
    audio.PlaySound(id, 1);
    while (probe.waiting.load()) {
      if (Clock::now() - start > kNoSoundAfter) {
        keystride::bench::Fail("the sound did not reach the device within 2 s");
      }
      std::this_thread::yield();
    }
    double seconds = std::chrono::duration<double>(Clock::duration(probe.seenAt.load()) -
                                                   start.time_since_epoch())
                         .count();
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["worst_ms"] = worst * 1000;
  state.counters["buffer_ms"] = bufferFrames * 1000.0 / keystride::AudioDevice::kSampleRate;
}
BENCHMARK(BM_PlaySoundToDevice)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
