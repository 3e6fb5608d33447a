/*
 * Renders short constant clips through the Mixer and reads the sound back from the output samples.
 * Requests such as Play, Seek and SetVolume are made on one side and take effect in the output
 * when Render runs. Reclaim then lets go of clips the render side has finished with. The tests
 * follow volume, length, fades, positions, a full queue and the reservation of voices.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace keystride {
namespace {

// Full scale (1) is the loudest 16-bit sample, one step short of 1.
constexpr float kOneStep = AudioClip::kSampleScale;

// A constant signal makes each output sample equal to value times volume. For 0.5 the product
// 16383.5 rounds to 16384, exactly half of 32768.
std::shared_ptr<AudioClip> Constant(float value, size_t frames, int sampleRate = 48000) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "constant";
  clip->sampleRate = sampleRate;
  clip->channels = 1;
  clip->samples.assign(frames, static_cast<int16_t>(std::lround(value * 32767)));
  return clip;
}

std::vector<float> Render(Mixer& mixer, int frames) {
  // Two samples a frame, left then right. The fill of 99 shows up if Render leaves part of the
  // buffer unwritten.
  std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
  mixer.Render(out.data(), frames);
  return out;
}

// Looks at the left channel only, so the clip and its left volume must not be zero for a frame to
// count.
int SoundingFrames(const std::vector<float>& out) {
  int count = 0;
  for (size_t i = 0; i < out.size(); i += 2) count += out[i] != 0.0f ? 1 : 0;
  return count;
}

TEST(MixerTest, PlaysAClipAtItsVoiceVolumesThenStops) {
  Mixer mixer(48000);
  int voice = mixer.AcquireVoice();
  mixer.Play(voice, Constant(0.5f, 100), 0.5f, 0.25f);
  EXPECT_TRUE(mixer.IsPlaying(voice));  // asked for, before the render side has seen it

  auto out = Render(mixer, 256);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.125f);
  EXPECT_FLOAT_EQ(out[2 * 99], 0.25f);
  EXPECT_EQ(out[2 * 100], 0.0f);
  EXPECT_EQ(SoundingFrames(out), 100);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  EXPECT_EQ(mixer.Position(voice), 0.0);
}

TEST(MixerTest, RateLoopsAndClipSampleRateSetHowLongASoundLasts) {
  struct Case {
    float rate;
    int loops;
    int clipRate;
    int frames;
  };
  // A clip of 100 frames lasts 100 × (loops + 1) ÷ rate × 48000 ÷ clip rate: at rate 2 that is 50,
  // at 24000 Hz it is 200. With loops at -1 it repeats and fills all 512 frames.
  for (Case c : {Case{1, 0, 48000, 100}, Case{1, 1, 48000, 200}, Case{2, 0, 48000, 50},
                 Case{0.5f, 0, 48000, 200}, Case{1, 0, 24000, 200}, Case{1, -1, 48000, 512}}) {
    Mixer mixer(48000);
    int voice = mixer.AcquireVoice();
    mixer.Play(voice, Constant(1, 100, c.clipRate), 1, 1, c.rate, c.loops);
    EXPECT_EQ(SoundingFrames(Render(mixer, 512)), c.frames)
        << "rate " << c.rate << " loops " << c.loops << " clip rate " << c.clipRate;
  }
}

TEST(MixerTest, ACutSoundFadesOutAndItsClipLivesUntilTheFadeIsOver) {
  Mixer mixer(48000);
  int voice = mixer.AcquireVoice();
  auto first = Constant(1, 10000);
  std::weak_ptr<const AudioClip> watch = first;
  // Moved in, so this test keeps no owner and the weak pointer tells when the mixer lets go.
  mixer.Play(voice, std::move(first), 1, 1);
  Render(mixer, 16);

  // The new clip is silent, so what is still heard is the old one fading.
  mixer.Play(voice, Constant(0, 10000), 1, 1);
  mixer.Reclaim();
  EXPECT_FALSE(watch.expired());  // the render side has not seen the change yet

  auto out = Render(mixer, 32);
  EXPECT_NEAR(out[0], 1.0f, kOneStep);
  for (size_t i = 2; i < out.size(); i += 2) EXPECT_LT(out[i], out[i - 2]);
  mixer.Reclaim();
  EXPECT_FALSE(watch.expired());  // still fading

  out = Render(mixer, 64);
  // 32 frames of the fade are already rendered, so this frame lies kFadeFrames after the cut.
  EXPECT_EQ(out[2 * (Mixer::kFadeFrames - 32)], 0.0f);
  mixer.Reclaim();
  EXPECT_TRUE(watch.expired());
}

TEST(MixerTest, PositionFollowsSeeksAndTheRenderedFrames) {
  Mixer mixer(48000);
  int voice = mixer.AcquireVoice();
  mixer.Play(voice, Constant(1, 48000), 1, 1);
  mixer.Seek(voice, 0.25);
  EXPECT_DOUBLE_EQ(mixer.Position(voice), 0.25);
  Render(mixer, 480);
  // 480 frames at 48000 Hz add 0.01 seconds to the 0.25.
  EXPECT_DOUBLE_EQ(mixer.Position(voice), 0.26);
  mixer.Stop(voice);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  EXPECT_EQ(mixer.Position(voice), 0.0);
}

TEST(MixerTest, AFullQueueIsAppliedWithTheRenderSideLocked) {
  Mixer mixer(48000);
  int locks = 0, unlocks = 0;
  mixer.SetRenderLock([&](bool lock) { ++(lock ? locks : unlocks); });
  int voice = mixer.AcquireVoice();
  mixer.Play(voice, Constant(1, 48000), 1, 1);
  // Nothing renders in between, so the requests pile up until the queue has to be applied under
  // the lock. The last volume set must still win.
  for (int i = 0; i < 3000; ++i) mixer.SetVolume(voice, 0.001f * i, 0.001f * i);
  mixer.SetVolume(voice, 0.5f, 0.25f);

  auto out = Render(mixer, 4);
  EXPECT_NEAR(out[0], 0.5f, kOneStep);
  EXPECT_NEAR(out[1], 0.25f, kOneStep);
  EXPECT_GT(locks, 0);
  EXPECT_EQ(locks, unlocks);
}

TEST(MixerTest, VoicesAreReservedUntilReleased) {
  Mixer mixer(48000);
  std::vector<int> voices;
  for (int i = 0; i < Mixer::kVoices; ++i) voices.push_back(mixer.AcquireVoice());
  EXPECT_EQ(voices.back(), Mixer::kVoices - 1);
  EXPECT_EQ(mixer.AcquireVoice(), -1);
  mixer.ReleaseVoice(voices[3]);
  // Voice 3 is the only free one.
  EXPECT_EQ(mixer.AcquireVoice(), 3);
}

}  // namespace
}  // namespace keystride
