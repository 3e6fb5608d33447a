#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace keystride {

// The audio device on SDL's audio callback: 48 kHz stereo, float or 16-bit samples, asking for
// a 256-frame buffer (about 5 ms). The callback only mixes: the mixer's queue brings it every
// change, and it never allocates, locks or touches the disk.
class SdlAudio : public AudioDevice {
 public:
  // Sees every buffer just before it is handed to the device, on the audio thread; it must not
  // block or allocate. For meters and latency measurements.
  using OutputTap = std::function<void(const float* interleaved, int frames)>;

  static constexpr int kWantedBufferFrames = 256;

  // The default output device, opened and started; null with `error` set when none opens.
  // A browser mixes on its main thread, between frames, and needs a longer buffer.
  static std::unique_ptr<SdlAudio> Open(Engine& engine, OutputTap tap = {},
                                        std::string* error = nullptr,
                                        int bufferFrames = kWantedBufferFrames);
  ~SdlAudio() override;

  void OnApplicationPause(bool paused) override;

 private:
  SdlAudio(Engine& engine, OutputTap tap, int bufferFrames);
  bool OpenDevice(std::string* error);
  static void Callback(void* self, uint8_t* stream, int length);
  void Fill(uint8_t* stream, int length);

  OutputTap tap_;
  int wantedFrames_;
  bool subsystemStarted_ = false;
  uint32_t device_ = 0;
  bool int16_ = false;
  std::vector<float> scratch_;
};

}  // namespace keystride
