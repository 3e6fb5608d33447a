#pragma once

#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_loader.h"
#include "platform/audio/mixer.h"
#include "platform/audio/stream_pool.h"
#include "platform/core/engine.h"

namespace keystride {

// The sound output of the engine, reached through `Engine::Service<AudioDevice>()`. One mixer
// serves both the stream pool (fire-and-forget samples with priorities) and the engine's audio
// sources (a clip, a volume, a position, stop). Output is 48 kHz stereo.
//
// `CreateDefault` gives `NullAudio`; the program installs a real device before first use.
class AudioDevice : public EngineService {
 public:
  static constexpr int kSampleRate = 48000;

  static std::unique_ptr<AudioDevice> CreateDefault(Engine& engine);
  ~AudioDevice() override;

  // A packaged sound, decoded now ("Piano/21" finds Piano/21.ogg); null when missing or damaged.
  std::shared_ptr<const AudioClip> LoadClip(std::string_view resourceName) {
    return loader_.Load(resourceName);
  }
  // Loads of these sounds will follow (through LoadClip or the stream pool): decode them on
  // worker threads meanwhile.
  void Prefetch(const std::vector<std::string>& resourceNames) { loader_.Prefetch(resourceNames); }
  // Those of them that will not be loaded after all.
  void ForgetPrefetched(const std::vector<std::string>& resourceNames) {
    loader_.Forget(resourceNames);
  }
  // Prefetched sounds held until they are loaded.
  size_t prefetchedWaiting() const { return loader_.waiting(); }
  std::unique_ptr<AudioSource> CreateSource() { return std::make_unique<AudioSource>(mixer_); }
  StreamPool& streamPool() { return pool_; }
  Mixer& mixer() { return mixer_; }
  // Frames per buffer handed to the output.
  int bufferFrames() const { return bufferFrames_; }

  void OnFrame(FramePhase phase) override;

 protected:
  AudioDevice(Engine& engine, int bufferFrames);
  Engine& engine() const { return engine_; }
  void SetBufferFrames(int frames) { bufferFrames_ = frames; }

 private:
  Engine& engine_;
  int bufferFrames_;
  Mixer mixer_;
  ClipLoader loader_;
  StreamPool pool_;
};

}  // namespace keystride
