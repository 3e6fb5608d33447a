/*
 * Opens an SDL output device and feeds it from the mixer. OpenDevice settles the sample format,
 * sizes the scratch buffer and gives the mixer its lock before it starts playback; from then on
 * SDL calls Fill through Callback. Fill renders floats into scratch_, shows them to the tap,
 * clamps them and writes them out in the device's format. int16_ and the size of scratch_ are
 * fixed before playback starts, so Fill can rely on them.
 */
#include "backends/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/sdl/stderr_capture.h"
#include "platform/core/log.h"

namespace keystride {

std::unique_ptr<SdlAudio> SdlAudio::Open(Engine& engine, OutputTap tap, std::string* error,
                                         int bufferFrames) {
  std::unique_ptr<SdlAudio> device(new SdlAudio(engine, std::move(tap), bufferFrames));
  // On failure the device is destroyed here, and its destructor undoes whatever part of the
  // opening succeeded.
  if (!device->OpenDevice(error)) return nullptr;
  return device;
}

SdlAudio::SdlAudio(Engine& engine, OutputTap tap, int bufferFrames)
    : AudioDevice(engine, bufferFrames), tap_(std::move(tap)), wantedFrames_(bufferFrames) {}

SdlAudio::~SdlAudio() {
  // Closing the device ends the callbacks, so Fill cannot run on members that are being destroyed.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::OpenDevice(std::string* error) {
  auto fail = [&] {
    if (error) *error = SDL_GetError();
    return false;
  };
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = static_cast<Uint16>(wantedFrames_);
  wanted.callback = &SdlAudio::Callback;
  wanted.userdata = this;
  SDL_AudioSpec granted{};
  {
    StderrCapture quiet;  // a machine without a sound card makes the sound libraries talk
    subsystemStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystemStarted_) {
      // Rate and channel count are not among the allowed changes, so SDL converts them if the
      // hardware differs, and Fill can count on kSampleRate and stereo.
      device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted,
                                    SDL_AUDIO_ALLOW_SAMPLES_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE);
    }
    if (device_ != 0 && granted.format != AUDIO_F32SYS && granted.format != AUDIO_S16SYS) {
      // Any other sample format: let SDL convert from float.
      SDL_CloseAudioDevice(device_);
      device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    }
  }
  if (device_ == 0) return fail();
  int16_ = granted.format == AUDIO_S16SYS;
  SetBufferFrames(granted.samples);
  // Two floats a frame: 256 frames wanted and 512 granted make 1024 floats. Allocating here spares
  // the audio thread from doing it.
  scratch_.resize(static_cast<size_t>(std::max<int>(granted.samples, wantedFrames_)) * 2);
  // SDL does not run the callback while this lock is held, so its holder never overlaps with Fill.
  mixer().SetRenderLock([this](bool lock) {
    if (lock) {
      SDL_LockAudioDevice(device_);
    } else {
      SDL_UnlockAudioDevice(device_);
    }
  });
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("Audio: " + std::string(driver ? driver : "unknown") + " output at " +
            std::to_string(kSampleRate) + " Hz, " + (int16_ ? "16-bit" : "float") + " stereo, " +
            std::to_string(granted.samples) + "-frame buffer (" +
            std::to_string(std::lround(granted.samples * 1000.0 / kSampleRate)) + " ms)");
  // SDL opens a device paused. Starting it comes last because Fill needs the format and the
  // scratch buffer.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::OnApplicationPause(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudio::Callback(void* self, uint8_t* stream, int length) {
  static_cast<SdlAudio*>(self)->Fill(stream, length);
}

void SdlAudio::Fill(uint8_t* stream, int length) {
  const int frameBytes = int16_ ? 2 * sizeof(int16_t) : 2 * sizeof(float);
  const int chunk = static_cast<int>(scratch_.size() / 2);
  // A request longer than scratch_ is filled in pieces: with a chunk of 256, 600 frames go out as
  // 256, 256 and 88.
  for (int frames = length / frameBytes; frames > 0;) {
    int count = std::min(frames, chunk);
    mixer().Render(scratch_.data(), count);
    if (tap_) tap_(scratch_.data(), count);
    // Comes after the tap, which therefore sees peaks beyond 1.0. Without the clamp, a sample of
    // 1.5 would not fit the 16-bit range below.
    for (int i = 0; i < count * 2; ++i) scratch_[i] = std::clamp(scratch_[i], -1.0f, 1.0f);
    if (int16_) {
      auto* out = reinterpret_cast<int16_t*>(stream);
      for (int i = 0; i < count * 2; ++i) {
        out[i] = static_cast<int16_t>(std::lround(scratch_[i] * 32767.0f));
      }
    } else {
      std::memcpy(stream, scratch_.data(), static_cast<size_t>(count) * frameBytes);
    }
    stream += count * frameBytes;
    frames -= count;
  }
}

}  // namespace keystride
