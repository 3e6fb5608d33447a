/*
 * Decodes Ogg Vorbis files from the source tree and compares the clips sample for sample. The
 * yardstick is a decoder made for one stream, and the subject is a decoder that has already worked
 * through others, so state left behind by an earlier stream shows up as a difference. The second
 * half feeds cut and broken copies of one piano note, then the intact note again through the same
 * decoder.
 */
#include "platform/audio/vorbis_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/io/storage.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// A file that cannot be read is reported here and comes back as empty bytes, so the caller goes on
// and fails at its decode instead of dereferencing nothing.
Bytes ReadOgg(const std::filesystem::path& path) {
  auto bytes = Storage::ReadFile(testing::SourceDir() / path);
  EXPECT_TRUE(bytes) << path;
  return bytes ? *bytes : Bytes{};
}

Bytes PianoKey(int key) {
  return ReadOgg(std::filesystem::path("resources") / "Piano" / (std::to_string(key) + ".ogg"));
}

// A quarter second at 22,050 Hz, made with sox and `oggenc -q 2`: a 440 Hz tone on the left,
// a 880 Hz tone 20 dB lower on the right. Its codebooks differ from the piano samples'.
Bytes TwoTones() {
  return ReadOgg("tests/platform/data/two_tones.ogg");
}

// Root mean square of one channel. Samples interleave, so channel 1 of a stereo clip reads indices
// 1, 3, 5 and so on, and the sum is divided by frames, not by samples.
double Level(const AudioClip& clip, int channel) {
  double sum = 0;
  for (size_t i = channel; i < clip.samples.size(); i += clip.channels) {
    sum += double(clip.samples[i]) * clip.samples[i];
  }
  return std::sqrt(sum / clip.frames());
}

TEST(VorbisDecoderTest, ADecoderKeptAcrossStreamsOfTwoSetupsDecodesEachAsAFreshOneWould) {
  // The last entry returns to the first setup, so the decoder changes setup in both directions.
  std::vector<Bytes> streams = {PianoKey(60), PianoKey(61), TwoTones(), PianoKey(60)};
  VorbisDecoder kept;
  for (size_t i = 0; i < streams.size(); ++i) {
    auto clip = kept.Decode(streams[i], "kept");
    auto fresh = VorbisDecoder().Decode(streams[i], "fresh");
    ASSERT_TRUE(clip && fresh) << "stream " << i;
    EXPECT_EQ(clip->samples, fresh->samples) << "stream " << i;
  }

  // Frames end where the last page says, within the last block, and channels interleave.
  auto piano = kept.Decode(PianoKey(60), "piano");
  EXPECT_EQ(piano->channels, 1);
  EXPECT_EQ(piano->sampleRate, 48000);
  EXPECT_EQ(piano->frames(), 120000u);
  EXPECT_EQ(piano->samples.capacity(), piano->samples.size());
  auto tones = kept.Decode(TwoTones(), "tones");
  EXPECT_EQ(tones->channels, 2);
  EXPECT_EQ(tones->sampleRate, 22050);
  // A quarter of 22,050 is 5512.5, of which 5512 whole frames remain.
  EXPECT_EQ(tones->frames(), 5512u);
  // An amplitude ratio of 10 is 20 dB; the tolerance of 1 dB leaves room for lossy coding.
  EXPECT_NEAR(20 * std::log10(Level(*tones, 0) / Level(*tones, 1)), 20, 1);
}

TEST(VorbisDecoderTest, DamagedStreamsFailOrKeepWhatCameWholeAndTheDecoderStaysSound) {
  Bytes whole = PianoKey(64);
  auto reference = VorbisDecoder().Decode(whole, "whole");
  ASSERT_TRUE(reference);
  // The third page starts the audio; cutting it out leaves a hole in the packets.
  size_t third = 0;
  // Searches start one byte past the last match, the first at offset 1, so the page at the very
  // start counts as page zero.
  for (int page = 0; page < 3; ++page) {
    third = std::string_view(reinterpret_cast<const char*>(whole.data()), whole.size())
                .find("OggS", third + 1);
  }
  size_t fourth = std::string_view(reinterpret_cast<const char*>(whole.data()), whole.size())
                      .find("OggS", third + 1);
  Bytes holed(whole.begin(), whole.begin() + third);
  // Whole pages are joined, so their own checksums still hold and the gap shows in the page
  // sequence.
  holed.insert(holed.end(), whole.begin() + fourth, whole.end());

  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;  // null: decodes
  };
  std::vector<Case> cases = {
      {"empty", {}, "not an Ogg Vorbis stream"},
      {"junk", Bytes(4000, 0x4f), "not an Ogg Vorbis stream"},
      {"headers only", Bytes(whole.begin(), whole.begin() + third), nullptr},
      {"first half", Bytes(whole.begin(), whole.begin() + whole.size() / 2), nullptr},
      {"a page cut out", holed, "damaged Vorbis data"},
  };
  VorbisDecoder decoder;
  for (const auto& test : cases) {
    std::string error;
    auto clip = decoder.Decode(test.bytes, test.name, &error);
    if (test.error) {
      EXPECT_EQ(clip, nullptr) << test.name;
      EXPECT_EQ(error, test.error) << test.name;
    } else {
      ASSERT_TRUE(clip) << test.name << ": " << error;
      EXPECT_LT(clip->frames(), reference->frames()) << test.name;
      // Compares over the clip's length, which makes the clip a prefix of the reference.
      EXPECT_TRUE(
          std::equal(clip->samples.begin(), clip->samples.end(), reference->samples.begin()))
          << test.name;
    }
    // Runs after failures and successes alike: neither may leave anything in the decoder that
    // alters the next stream.
    auto after = decoder.Decode(whole, "after");
    ASSERT_TRUE(after) << "after " << test.name;
    EXPECT_EQ(after->samples, reference->samples) << "after " << test.name;
  }
}

}  // namespace
}  // namespace keystride
