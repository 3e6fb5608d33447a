/*
 * Chooses the audio device and gives it its mixer, clip loader and stream pool. Headless
 * environments get the null device directly; others get it only when SDL output cannot be opened.
 */
#include "platform/audio_device.h"

#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "platform/null_audio.h"
#include "platform/sdl_audio.h"

namespace keystride {
namespace {

bool EnvironmentIsHeadless() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver && std::string_view(driver) == "dummy") return true;
  const char* ci = std::getenv("CI");
  // An empty CI variable, "0" or "false" does not count as headless.
  return ci && *ci && std::string_view(ci) != "0" && std::string_view(ci) != "false";
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::CreateDefault(Engine& engine) {
  if (EnvironmentIsHeadless()) return std::make_unique<NullAudio>(engine);
  std::string error;
  if (auto device = SdlAudio::Open(engine, {}, &error)) return device;
  Log::Info("Audio: no output device (" + error + "); sounds are mixed but not heard");
  return std::make_unique<NullAudio>(engine);
}

AudioDevice::AudioDevice(Engine& engine, int bufferFrames)
    : engine_(engine),
      bufferFrames_(bufferFrames),
      mixer_(kSampleRate),
      loader_(engine.storage()),
      pool_(mixer_, loader_) {}

AudioDevice::~AudioDevice() = default;

void AudioDevice::OnFrame(FramePhase phase) {
  // Submit reclaims too, but this also frees clips in frames that send no command.
  if (phase == FramePhase::Late) mixer_.Reclaim();
}

}  // namespace keystride
