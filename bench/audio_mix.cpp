// Mixing one 256-frame device buffer with every voice busy: the game's five, and all the
// mixer has.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/mixer.h"

namespace {

// Times Mixer::Render alone: the sine clips are built and their voices started before the timed
// loop. Three runs compare five voices at rate 1.0, five at 1.01, and Mixer::kVoices at 1.0. Each
// clip holds 120000 samples, 2.5 seconds at 48000 Hz.
std::shared_ptr<keystride::AudioClip> Tone(float frequency) {
  auto clip = std::make_shared<keystride::AudioClip>();
  clip->name = "tone";
  clip->sampleRate = 48000;
  clip->channels = 1;
  clip->samples.resize(120000);
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    clip->samples[i] = static_cast<int16_t>(
        3000.0f * std::sin(6.2831853f * frequency * static_cast<float>(i) / 48000.0f));
  }
  return clip;
}

void BM_MixBufferAllVoicesBusy(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  const bool resampled = state.range(1) != 0;
  keystride::Mixer mixer(48000);
  for (int i = 0; i < voices; ++i) {
    int voice = mixer.AcquireVoice();
    // Each voice gets a clip of its own, 10 Hz above the last, so five voices run from 220 to 260
    // Hz and share no sample data.
    mixer.Play(voice, Tone(220.0f + 10.0f * i), 0.5f, 0.5f, resampled ? 1.01f : 1.0f, -1);
  }
  // Two floats for each of the 256 frames.
  std::vector<float> out(256 * 2);
  for (auto _ : state) {
    mixer.Render(out.data(), 256);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = voices;
}
BENCHMARK(BM_MixBufferAllVoicesBusy)
    ->ArgNames({"voices", "resampled"})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Args({keystride::Mixer::kVoices, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
