/*
 * Plays loaded samples on voices reserved from the mixer. Create reserves the voices, Load fills
 * the bank, and Play picks a stream and hands its voice the sample; Load and Play do nothing until
 * Create has obtained a voice.
 */
#include "platform/audio/stream_pool.h"

#include <algorithm>

#include "platform/audio/clip_loader.h"
#include "platform/audio/mixer.h"
#include "platform/core/log.h"

namespace keystride {

StreamPool::StreamPool(Mixer& mixer, ClipLoader& loader) : mixer_(mixer), loader_(loader) {}

StreamPool::~StreamPool() {
  Release();
}

bool StreamPool::Create(int maxStreams) {
  Release();
  for (int i = 0; i < maxStreams; ++i) {
    int voice = mixer_.AcquireVoice();
    if (voice < 0) {
      Log::Warning("Audio: the mixer has no voice left; the pool has " +
                   std::to_string(streams_.size()) + " streams");
      // A smaller pool is kept if at least one voice was obtained.
      break;
    }
    streams_.push_back(Stream{voice});
  }
  return exists();
}

int StreamPool::Load(std::string_view packagedPath) {
  if (!exists()) return -1;
  auto clip = loader_.Load(packagedPath);
  if (!clip) return -1;
  int id = nextSampleId_++;
  samples_[id] = std::move(clip);
  return id;
}

int StreamPool::Play(int sampleId, float leftVolume, float rightVolume, int priority, int loop,
                     float rate) {
  auto sample = samples_.find(sampleId);
  if (!exists() || sample == samples_.end()) return 0;
  Stream& stream = ChooseStream();
  stream.id = nextStreamId_++;
  stream.priority = priority;
  stream.startOrder = ++startOrder_;
  mixer_.Play(stream.voice, sample->second, leftVolume, rightVolume, std::clamp(rate, 0.5f, 2.0f),
              loop);
  return stream.id;
}

// Needs at least one stream, which Play checks. An idle stream wins at once; otherwise, among
// priorities 1, 0, 0 with start orders 5, 7, 6, the third is taken.
StreamPool::Stream& StreamPool::ChooseStream() {
  Stream* chosen = nullptr;
  for (Stream& stream : streams_) {
    if (!mixer_.IsPlaying(stream.voice)) return stream;
    bool yields = !chosen || stream.priority < chosen->priority ||
                  (stream.priority == chosen->priority && stream.startOrder < chosen->startOrder);
    if (yields) chosen = &stream;
  }
  return *chosen;
}

void StreamPool::Release() {
  for (const Stream& stream : streams_) mixer_.ReleaseVoice(stream.voice);
  streams_.clear();
  samples_.clear();
  // Sample ids start over with the emptied bank, while stream ids keep counting across pools.
  nextSampleId_ = 1;
}

}  // namespace keystride
