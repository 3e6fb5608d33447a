/*
 * Holds one mixer voice for the source's whole life and forwards calls to it. A negative voice_
 * means none was left: playback calls then do nothing and time reads 0, while clip and volume are
 * still remembered.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/mixer.h"
#include "platform/core/log.h"

namespace keystride {

AudioSource::AudioSource(Mixer& mixer) : mixer_(mixer), voice_(mixer.AcquireVoice()) {
  if (voice_ < 0) Log::Warning("Audio: the mixer has no voice left; a source stays silent");
}

AudioSource::~AudioSource() {
  if (voice_ >= 0) mixer_.ReleaseVoice(voice_);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  // Setting the same clip again leaves it playing.
  if (clip == clip_) return;
  if (isPlaying()) Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = volume;
  // A volume set while stopped is kept for the next Play.
  if (voice_ >= 0 && isPlaying()) mixer_.SetVolume(voice_, volume_, volume_);
}

double AudioSource::time() const {
  return voice_ >= 0 ? mixer_.Position(voice_) : 0;
}

void AudioSource::SetTime(double seconds) {
  if (voice_ >= 0) mixer_.Seek(voice_, seconds);
}

bool AudioSource::isPlaying() const {
  return voice_ >= 0 && mixer_.IsPlaying(voice_);
}

void AudioSource::Play() {
  if (voice_ >= 0 && clip_) mixer_.Play(voice_, clip_, volume_, volume_);
}

void AudioSource::Stop() {
  if (voice_ >= 0) mixer_.Stop(voice_);
}

}  // namespace keystride
