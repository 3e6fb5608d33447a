/*
 * Builds the parts behind the sound output and has the mixer reclaim late in each frame.
 */
#include "platform/audio/audio_device.h"

#include <string>

#include "platform/audio/null_audio.h"
#include "platform/core/log.h"
#include "platform/io/storage.h"

namespace keystride {
std::unique_ptr<AudioDevice> AudioDevice::CreateDefault(Engine& engine) {
  return std::make_unique<NullAudio>(engine);
}

// The pool is given the mixer and loader, so they must stay declared before it.
AudioDevice::AudioDevice(Engine& engine, int bufferFrames)
    : engine_(engine),
      bufferFrames_(bufferFrames),
      mixer_(kSampleRate),
      loader_(engine.Service<Storage>()),
      pool_(mixer_, loader_) {}

AudioDevice::~AudioDevice() = default;

void AudioDevice::OnFrame(FramePhase phase) {
  if (phase == FramePhase::Late) mixer_.Reclaim();
}

}  // namespace keystride
