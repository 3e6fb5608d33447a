#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/spsc_queue.h"

namespace keystride {

// What the main thread hands to the render side. Plain data, so that queueing never allocates.
struct MixerCommand {
  enum class Kind : uint8_t { Play, Stop, Volume, Seek };
  Kind kind = Kind::Stop;
  uint8_t voice = 0;
  int32_t loops = 0;  // Play: extra repeats, -1 for ever
  uint64_t seq = 0;
  const AudioClip* clip = nullptr;
  float left = 0;
  float right = 0;
  double value = 0;  // Play: frames of the clip per output frame; Seek: position in clip frames
};

// A fixed set of voices mixed to interleaved stereo floats.
//
// The main thread drives voices through commands on a lock-free queue; the render side (the
// device's audio callback, or the main thread for the null device) applies them at the start of
// each buffer, mixes, and publishes each voice's state through atomics. Until the render side
// has caught up with a voice's last command, the main thread reports the state it asked for.
// Clips are kept alive on the main thread until the render side no longer reads them, so the
// render side never allocates, frees, locks or waits.
class Mixer {
 public:
  static constexpr int kVoices = 64;
  // A voice that is cut off while sounding fades out over this many frames instead of clicking.
  static constexpr int kFadeFrames = 64;

  using PlayListener = std::function<void(int voice, const AudioClip& clip, float left, float right,
                                          float rate, int loops)>;
  // Called with true to stop the render side and false to let it go on; the main thread uses
  // it only when the queue is full. Without one, the render side is taken to run on the main
  // thread.
  using RenderLock = std::function<void(bool lock)>;

  explicit Mixer(int sampleRate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int sampleRate() const { return sampleRate_; }

  // Main thread. A voice is reserved by one owner (a stream of the pool, a source).
  int AcquireVoice();  // -1 when every voice is taken
  void ReleaseVoice(int voice);

  // Starts `clip` from its beginning, cutting what the voice played. `rate` 1 plays at the
  // clip's own pitch; `loops` extra repeats, -1 for ever. A null or empty clip stops the voice.
  void Play(int voice, std::shared_ptr<const AudioClip> clip, float left, float right,
            float rate = 1, int loops = 0);
  void Stop(int voice);
  void SetVolume(int voice, float left, float right);
  void Seek(int voice, double seconds);
  bool IsPlaying(int voice) const;
  double Position(int voice) const;  // seconds into the clip; 0 when stopped
  const std::shared_ptr<const AudioClip>& ClipOf(int voice) const { return views_[voice].clip; }

  // Frees the clips that the render side has let go of.
  void Reclaim();
  void SetPlayListener(PlayListener listener) { playListener_ = std::move(listener); }
  void SetRenderLock(RenderLock lock) { renderLock_ = std::move(lock); }

  // Render side: one thread at a time. Applies the queued commands, then mixes `frames` frames
  // of interleaved stereo into `out`, replacing what was there.
  void Render(float* out, int frames);
  // Render side: nothing queued, playing or fading out, so a render would only write silence.
  bool Idle() const;

 private:
  struct Sound {
    const AudioClip* clip = nullptr;
    double position = 0;  // in clip frames
    double step = 1;      // clip frames per output frame
    float left = 0;
    float right = 0;
    int32_t loops = 0;
  };
  struct Voice {  // render side only
    Sound sound;
    bool playing = false;
    Sound tail;  // the sound this voice cut off, fading out
    int tailFrames = 0;
    uint64_t tailSeq = 0;
    uint64_t seq = 0;
  };
  struct Published {
    std::atomic<uint64_t> seq{0};
    std::atomic<uint64_t> state{0};  // position in clip frames << 1 | playing
  };
  struct View {  // main thread only
    bool taken = false;
    std::shared_ptr<const AudioClip> clip;  // the last clip handed to the render side
    uint64_t seq = 0;
    bool playing = false;
    double position = 0;  // in clip frames
  };

  // Adds `frames` frames of the sound, its gain moving from `gain` by `gainStep` per frame, to
  // `out`; false once the sound has ended.
  static bool Mix(Sound& sound, float* out, int frames, float gain, float gainStep);

  uint64_t Submit(MixerCommand command);
  void Retire(std::shared_ptr<const AudioClip> clip, uint64_t seq);
  std::pair<bool, double> StateOf(int voice) const;

  void ApplyCommands();
  void Apply(const MixerCommand& command);
  void CutToTail(Voice& voice, uint64_t seq);
  void Publish(int voice);
  void PublishDone();

  int sampleRate_;
  SpscQueue<MixerCommand, 1024> queue_;
  std::array<Voice, kVoices> voices_;
  std::array<Published, kVoices> published_;
  std::atomic<uint64_t> doneSeq_{0};  // every clip retired at or before it is unused
  uint64_t appliedSeq_ = 0;           // render side

  std::array<View, kVoices> views_;
  uint64_t nextSeq_ = 0;
  std::vector<std::pair<uint64_t, std::shared_ptr<const AudioClip>>> retired_;
  PlayListener playListener_;
  RenderLock renderLock_;
};

}  // namespace keystride
