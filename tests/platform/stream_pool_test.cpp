/*
 * Checks how StreamPool hands out samples and voices, and how AudioDevice loads and prefetches
 * clips. Each test takes the audio service from its own TestWorld, and a pool must be created
 * before it loads anything. Failures show in return values: -1 from Load, 0 from Play, null for a
 * clip.
 */
#include "platform/audio/stream_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio.h"
#include "platform/audio/vorbis_decoder.h"
#include "platform/io/storage.h"
#include "support/test_world.h"

namespace keystride {
namespace {

TEST(StreamPoolTest, LoadsAndPlaysSamplesOnlyWhileThePoolExists) {
  testing::TestWorld world;
  StreamPool& pool = world.engine().Service<AudioDevice>().streamPool();
  EXPECT_EQ(pool.Load("Piano/60.ogg"), -1);

  ASSERT_TRUE(pool.Create(5));
  EXPECT_EQ(pool.maxStreams(), 5);
  EXPECT_EQ(pool.Load("Piano/60.ogg"), 1);
  EXPECT_EQ(pool.Load("Piano/61.ogg"), 2);
  EXPECT_EQ(pool.Load("Piano/missing.ogg"), -1);
  EXPECT_GT(pool.Play(2, 0.5f, 0.5f, 1, 0, 1), 0);
  // Only samples 1 and 2 were loaded, so 7 names nothing.
  EXPECT_EQ(pool.Play(7, 0.5f, 0.5f, 1, 0, 1), 0);

  pool.Release();
  EXPECT_FALSE(pool.exists());
  // Sample 1 was valid until the release; its number doesn't outlive the pool.
  EXPECT_EQ(pool.Play(1, 0.5f, 0.5f, 1, 0, 1), 0);
  EXPECT_EQ(pool.Load("Piano/60.ogg"), -1);
}

TEST(StreamPoolTest, AFullPoolStopsTheOldestSoundOfTheLowestPriority) {
  testing::TestWorld world;
  auto& audio = static_cast<NullAudio&>(world.engine().Service<AudioDevice>());
  StreamPool& pool = audio.streamPool();
  ASSERT_TRUE(pool.Create(3));
  int sample = pool.Load("Piano/60.ogg");
  for (int priority : {1, 0, 0}) pool.Play(sample, 1, 1, priority, 0, 1);
  // NullAudio lists plays in order, so an index here is the number of a play.
  auto voiceOf = [&](size_t play) { return audio.played()[play].voice; };

  // Plays 0..2 fill the pool; then each new sound takes the voice of the one named.
  struct Case {
    int priority;
    size_t displaced;
  };
  size_t play = 3;
  // Play 3 takes the voice of 1 and play 4 that of 2, the two of priority 0. Now all have priority
  // 1, so play 5 takes that of 0, the oldest, and play 6 that of 3.
  for (Case c : {Case{1, 1}, Case{1, 2}, Case{1, 0}, Case{2, 3}}) {
    pool.Play(sample, 1, 1, c.priority, 0, 1);
    EXPECT_EQ(voiceOf(play), voiceOf(c.displaced)) << "play " << play;
    ++play;
  }
}

TEST(StreamPoolTest, DecodesPackagedVorbisOnceAndRejectsDamagedData) {
  testing::TestWorld world;
  AudioDevice& audio = world.engine().Service<AudioDevice>();
  auto clip = audio.LoadClip("Piano/21");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels, 1);
  EXPECT_EQ(clip->sampleRate, 48000);
  EXPECT_NEAR(clip->length(), 2.5, 0.01);

  // Prefetched on worker threads, by either form of the name.
  audio.Prefetch({"Piano/21.ogg", "Piano/22", "Piano/none"});
  // The missing "Piano/none" in the batch doesn't keep the others from loading.
  auto prefetched = audio.LoadClip("Piano/21");
  ASSERT_TRUE(prefetched);
  EXPECT_EQ(prefetched->samples, clip->samples);
  EXPECT_TRUE(audio.LoadClip("Piano/22.ogg"));

  std::string error;
  std::vector<uint8_t> junk(4000, 0x4f);
  EXPECT_EQ(VorbisDecoder().Decode(junk, "junk", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(audio.LoadClip("Piano/20"), nullptr);
}

}  // namespace
}  // namespace keystride
