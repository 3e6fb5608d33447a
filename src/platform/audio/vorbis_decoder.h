#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/audio_clip.h"

namespace keystride {

// Decodes Ogg Vorbis streams into clips, one after another on one thread. Streams made by one
// encoder at one quality carry the same codebooks; building their decoding tables is a fifth of
// the work of a short sample, so the decoder keeps the last stream's and reuses them for the
// next stream that brings the same. Not shared between threads.
class VorbisDecoder {
 public:
  VorbisDecoder();
  ~VorbisDecoder();
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  // The first logical stream of `bytes`, or null with `error` set when it is no Vorbis stream,
  // is damaged or has more than two channels.
  std::shared_ptr<const AudioClip> Decode(std::span<const uint8_t> bytes, std::string name,
                                          std::string* error = nullptr);

 private:
  struct Setup;
  std::unique_ptr<Setup> setup_;  // the last stream's decoder, kept for the next
};

}  // namespace keystride
