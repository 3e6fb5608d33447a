#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace keystride {

// A sound decoded into memory once, at load, so that playing it never touches the disk or a
// decoder. Immutable once made; shared by whoever holds it and by the mixer voices playing it.
// Samples are kept as 16-bit PCM, the depth the packaged files are made at: half the memory of
// floats for a bank of piano keys.
struct AudioClip {
  // A sample's value as a float, -1 to 1.
  static constexpr float kSampleScale = 1.0f / 32768.0f;

  std::string name;
  int sampleRate = 0;
  int channels = 0;              // 1 or 2
  std::vector<int16_t> samples;  // interleaved frames

  size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

}  // namespace keystride
