#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace keystride {

// The audio device of headless runs and tests: nothing is heard, but the mixer runs on the
// engine clock (at the start of every frame, up to the clock's present), so voices end and
// positions advance exactly as the clock moves. Every sound started is recorded, and the mixed
// output can be recorded too.
class NullAudio : public AudioDevice {
 public:
  struct PlayedSound {
    double time = 0;  // engine clock
    std::string clip;
    int voice = 0;
    float left = 0;
    float right = 0;
    float rate = 1;
    int loops = 0;
  };

  explicit NullAudio(Engine& engine);
  // Installs a NullAudio as the engine's audio device, replacing any other.
  static NullAudio& Install(Engine& engine);

  const std::vector<PlayedSound>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

  // Mixes the frames from the last pump up to the engine clock's present.
  void Pump();
  // Keeps the mixed output (interleaved stereo, 48 kHz) from now on.
  void StartRecording();
  const std::vector<float>& recording() const { return recording_; }

  void OnFrame(FramePhase phase) override;

 private:
  int64_t FrameAtClock() const;

  int64_t mixedFrames_;
  bool recordingOn_ = false;
  std::vector<float> buffer_;
  std::vector<float> recording_;
  std::vector<PlayedSound> played_;
};

}  // namespace keystride
