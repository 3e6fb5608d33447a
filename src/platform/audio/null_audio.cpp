#include "platform/audio/null_audio.h"

#include <algorithm>
#include <cmath>

namespace keystride {
namespace {
constexpr int kBufferFrames = 256;
}

NullAudio::NullAudio(Engine& engine)
    : AudioDevice(engine, kBufferFrames), buffer_(kBufferFrames * 2) {
  // Starting at the present keeps the time before construction from being mixed.
  mixedFrames_ = FrameAtClock();
  mixer().SetPlayListener(
      [this](int voice, const AudioClip& clip, float left, float right, float rate, int loops) {
        played_.push_back(
            PlayedSound{this->engine().clock().Now(), clip.name, voice, left, right, rate, loops});
      });
}

NullAudio& NullAudio::Install(Engine& engine) {
  return engine.SetService<AudioDevice>(std::make_unique<NullAudio>(engine));
}

int64_t NullAudio::FrameAtClock() const {
  return std::llround(engine().clock().Now() * kSampleRate);
}

void NullAudio::Pump() {
  int64_t target = FrameAtClock();
  // Silence that nobody records needs no mixing: a headless run's frames stay cheap.
  if (!recordingOn_ && mixer().Idle()) mixedFrames_ = target;
  while (mixedFrames_ < target) {
    int frames = static_cast<int>(std::min<int64_t>(kBufferFrames, target - mixedFrames_));
    mixer().Render(buffer_.data(), frames);
    if (recordingOn_)
      recording_.insert(recording_.end(), buffer_.begin(), buffer_.begin() + 2 * frames);
    mixedFrames_ += frames;
  }
  mixer().Reclaim();
}

void NullAudio::StartRecording() {
  // Mixes what is already due first, so that it stays out of the recording.
  Pump();
  recordingOn_ = true;
}

void NullAudio::OnFrame(FramePhase phase) {
  // At the start of a frame, so that a sound started during the frame begins at its time.
  if (phase == FramePhase::Input) Pump();
  AudioDevice::OnFrame(phase);
}

}  // namespace keystride
