/*
 * Opens the SDL audio device, plays a clip from the main thread and listens to the mixed samples
 * until sound is heard.
 */
#include "backends/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/test_world.h"

namespace keystride {
namespace {

// SDL's dummy driver calls back in real time without a sound card.
TEST(SdlAudioTest, TheCallbackMixesWhatTheMainThreadPlays) {
  // Must come before Open, because SDL reads this variable when it picks its driver.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::TestWorld world;
  // Atomic because the callback writes it while the main thread polls it.
  std::atomic<float> loudest{0};
  std::string error;
  auto device = SdlAudio::Open(
      world.engine(),
      [&](const float* samples, int frames) {
        // Each frame holds two samples, one per channel.
        for (int i = 0; i < frames * 2; ++i) {
          if (samples[i] > loudest.load()) loudest.store(samples[i]);
        }
      },
      &error);
  ASSERT_TRUE(device) << error;
  EXPECT_LE(device->bufferFrames(), SdlAudio::kWantedBufferFrames);

  auto source = device->CreateSource();
  source->SetClip(device->LoadClip("Piano/60"));
  source->SetVolume(1);
  source->Play();
  // The limit makes a silent device fail the check below instead of hanging the run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (loudest.load() < 0.1f && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GT(loudest.load(), 0.1f);
  EXPECT_GT(source->time(), 0.0);
}

}  // namespace
}  // namespace keystride
