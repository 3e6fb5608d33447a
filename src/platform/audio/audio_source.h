#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"

namespace keystride {

class Mixer;

// One engine voice: a clip, a volume, a playback position and a playing flag, on a mixer voice
// of its own for as long as the source lives.
class AudioSource {
 public:
  explicit AudioSource(Mixer& mixer);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // A different clip stops the source.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // Seconds into the clip; 0 when not playing.
  double time() const;
  void SetTime(double seconds);
  bool isPlaying() const;

  // Plays the clip from its start (nothing without a clip, or when the mixer had no voice).
  void Play();
  void Stop();

 private:
  Mixer& mixer_;
  int voice_;
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
};

}  // namespace keystride
