#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace keystride {

class ClipLoader;
class Mixer;

// The low-latency sound pool of the phone platforms: a bank of decoded samples played fire and
// forget on a fixed number of streams. When every stream is busy, the oldest sound of the
// lowest priority gives way to the new one.
class StreamPool {
 public:
  StreamPool(Mixer& mixer, ClipLoader& loader);
  ~StreamPool();
  StreamPool(const StreamPool&) = delete;
  StreamPool& operator=(const StreamPool&) = delete;

  // Makes a pool of `maxStreams` streams, releasing any pool there was. False when no stream
  // could be had.
  bool Create(int maxStreams);
  bool exists() const { return !streams_.empty(); }
  int maxStreams() const { return static_cast<int>(streams_.size()); }

  // Decodes a packaged sound file into the bank: a positive sample id, or -1 when there is no
  // pool or the file is missing or damaged.
  int Load(std::string_view packagedPath);
  // A positive stream id, or 0 when nothing plays (no pool, unknown sample). `loop` is the
  // number of extra repeats, -1 for ever; `rate` is clamped to 0.5 .. 2.
  // Forgets a sample; a stream still playing it finishes first.
  void Unload(int sampleId) { samples_.erase(sampleId); }
  int Play(int sampleId, float leftVolume, float rightVolume, int priority, int loop, float rate);
  // Stops every stream and forgets every sample; the pool no longer exists.
  void Release();

 private:
  struct Stream {
    int voice = -1;
    int id = 0;
    int priority = 0;
    uint64_t startOrder = 0;
  };
  Stream& ChooseStream();

  Mixer& mixer_;
  ClipLoader& loader_;
  std::vector<Stream> streams_;
  std::unordered_map<int, std::shared_ptr<const AudioClip>> samples_;
  int nextSampleId_ = 1;
  int nextStreamId_ = 1;
  uint64_t startOrder_ = 0;
};

}  // namespace keystride
