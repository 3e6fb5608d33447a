/*
 * Turns an Ogg Vorbis stream held in memory into interleaved 16-bit samples. DecodeVorbis opens
 * the stream over a MemoryReader, whose callbacks let the library read and seek within the byte
 * span; DecodeInto then checks the channel count and fills the clip chunk by chunk. The bytes need
 * to last only for the call, because the clip owns its samples. A failure returns null and
 * discards what was decoded so far.
 */
#include "platform/audio/audio_clip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace keystride {
namespace {

// Reads an Ogg stream from memory through vorbisfile's callbacks.
struct MemoryReader {
  std::span<const uint8_t> bytes;
  size_t offset = 0;

  static size_t Read(void* out, size_t size, size_t count, void* self) {
    auto& reader = *static_cast<MemoryReader*>(self);
    if (size == 0) return 0;
    // Only whole items are copied: with 10 bytes left and a size of 4, two items are read. At the
    // end this gives 0, which the library takes as end of file.
    size_t wanted = std::min(count, (reader.bytes.size() - reader.offset) / size);
    std::memcpy(out, reader.bytes.data() + reader.offset, wanted * size);
    reader.offset += wanted * size;
    return wanted;
  }
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto& reader = *static_cast<MemoryReader*>(self);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(reader.offset)
                                            : static_cast<ogg_int64_t>(reader.bytes.size());
    ogg_int64_t target = base + offset;
    // A target equal to the size is valid, as the library seeks to the end to learn the stream's
    // length.
    if (target < 0 || target > static_cast<ogg_int64_t>(reader.bytes.size())) return -1;
    reader.offset = static_cast<size_t>(target);
    return 0;
  }
  static long Tell(void* self) {
    return static_cast<long>(static_cast<MemoryReader*>(self)->offset);
  }
};

// Samples asked of the decoder at a time.
constexpr size_t kChunkSamples = 4096;

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

bool DecodeInto(OggVorbis_File& file, AudioClip& clip, std::string* error) {
  vorbis_info* info = ov_info(&file, -1);
  if (!info || info->channels < 1 || info->channels > 2) {
    return Fail(error, "only mono and stereo sounds are supported");
  }
  clip.channels = info->channels;
  clip.sampleRate = static_cast<int>(info->rate);
  ogg_int64_t total = ov_pcm_total(&file, -1);
  // The total only saves reallocations; when it is negative, an error, the vector simply grows.
  if (total > 0) clip.samples.reserve(static_cast<size_t>(total) * clip.channels);
  int section = 0;
  const int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
  int16_t chunk[kChunkSamples];
  for (;;) {
    // Decoded straight to 16-bit, so no float copy of the sound is ever held.
    long bytes = ov_read(&file, reinterpret_cast<char*>(chunk), sizeof(chunk), bigEndian,
                         sizeof(int16_t), 1, &section);
    if (bytes == 0) break;
    if (bytes < 0) return Fail(error, "damaged Vorbis data");
    // ov_read counts bytes, not samples: 8192 bytes are 4096 samples, or 2048 stereo frames.
    clip.samples.insert(clip.samples.end(), chunk, chunk + bytes / sizeof(int16_t));
  }
  return true;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::DecodeVorbis(std::span<const uint8_t> bytes,
                                                         std::string name, std::string* error) {
  MemoryReader reader{bytes};
  // There is no close callback because the reader owns nothing.
  ov_callbacks callbacks{&MemoryReader::Read, &MemoryReader::Seek, nullptr, &MemoryReader::Tell};
  OggVorbis_File file;
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
    Fail(error, "not an Ogg Vorbis stream");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  bool decoded = DecodeInto(file, *clip, error);
  // Clearing before the result is checked frees the decoder on success and failure alike.
  ov_clear(&file);
  if (!decoded) return nullptr;
  return clip;
}

}  // namespace keystride
