/*
 * Checks the sound manager against a NullAudio device that records what was played, so a test can
 * assert clips and volumes without real output. Native mode has a stream pool on the device, while
 * engine mode keeps clips in cachedSound and plays them through the five voices in sfxPlayers. The
 * "onbestperforment" setting chooses between them and is read on first use, so the tests create a
 * TestWorld and write the setting before they touch the manager.
 */
#include "song/audio_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/null_audio.h"
#include "platform/io/settings.h"
#include "platform/io/storage.h"
#include "song/midi_player.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// The cast is unchecked and relies on TestWorld having registered a NullAudio as its AudioDevice.
NullAudio& Audio(testing::TestWorld& world) {
  return static_cast<NullAudio&>(world.engine().Service<AudioDevice>());
}

// The setting has to be written before Initialize, which takes the mode from it.
void StartIn(testing::TestWorld& world, bool engineMode) {
  world.engine().Service<Settings>().SetInt("onbestperforment", engineMode ? 1 : 0);
  AudioManager::Instance().Initialize();
}

// Engine mode names a clip without its extension, native mode names the .ogg file, so key 60 is
// "Piano/60" or "Piano/60.ogg".
int32_t LoadKey(bool engineMode, int key) {
  AudioManager& audio = AudioManager::Instance();
  std::string path = "Piano/" + std::to_string(key);
  return engineMode ? audio.LoadSound(path) : audio.LoadSoundForAndroid(path + ".ogg");
}

TEST(AudioManagerTest, AFreshInstallationStartsInNativeMode) {
  testing::TestWorld world;
  AudioManager& audio = AudioManager::Instance();
  EXPECT_EQ(audio.LoadSound("Piano/60"), 0);  // loading initializes first
  EXPECT_FALSE(audio.bestPerformance);
  EXPECT_TRUE(Audio(world).streamPool().exists());
  EXPECT_EQ(Audio(world).streamPool().maxStreams(), 5);
  EXPECT_TRUE(audio.sfxPlayers.empty());
  EXPECT_NEAR(audio.Volume(), 0.7f, 1e-6);
}

TEST(AudioManagerTest, PlaysAtTheGivenVolumeTimesTheMasterVolumeInBothModes) {
  for (bool engineMode : {false, true}) {
    testing::TestWorld world;
    StartIn(world, engineMode);
    AudioManager& audio = AudioManager::Instance();
    EXPECT_EQ(audio.bestPerformance, engineMode);
    int32_t id = LoadKey(engineMode, 60);
    // Id 0 belongs to the first sample loaded, so only negative ids mean that there is none.
    ASSERT_GE(id, 0);
    audio.SetVolume(0.8f);
    audio.PlaySound(id, 0.5f);
    // A volume of -1 stands for no scaling: the sound comes out at the master volume, 0.8, where
    // 0.5 above gives 0.5 * 0.8 = 0.4.
    audio.PlaySound(id, -1);
    audio.PlaySound(-1, 1);  // no sample: nothing
    const auto& played = Audio(world).played();
    ASSERT_EQ(played.size(), 2u) << "engine mode " << engineMode;
    EXPECT_NEAR(played[0].left, 0.4f, 1e-6);
    EXPECT_NEAR(played[0].right, 0.4f, 1e-6);
    EXPECT_NEAR(played[1].left, 0.8f, 1e-6);
    EXPECT_EQ(played[0].rate, 1.0f);
    EXPECT_EQ(played[0].loops, 0);
  }
}

TEST(AudioManagerTest, EngineModeTakesTheFirstIdleVoiceElseTheLongestSounding) {
  constexpr double IDLE = -1;
  struct Case {
    std::vector<double> positions;  // of voices 0 to 4
    size_t expected;
  };
  // Ties go to the lowest index: 0.9 at voices 1 and 2 picks 1, and 2.0 at voices 3 and 4 picks 3.
  // In the second case idle voice 2 wins although voice 1 has sounded for 1.5 s.
  for (const Case& c : {Case{{0.3, 0.9, 0.9, 0.1, 0.5}, 1}, Case{{0.5, 1.5, IDLE, 0.2, 0.1}, 2},
                        Case{{0, 0, 0, 0, 0}, 0}, Case{{0.2, 0.4, 0.4, 2.0, 2.0}, 3}}) {
    testing::TestWorld world;
    StartIn(world, true);
    AudioManager& audio = AudioManager::Instance();
    int32_t first = LoadKey(true, 60), next = LoadKey(true, 72);
    // Fills all five voices, so that the next sound has to take one over unless the case stops
    // one.
    for (int i = 0; i < 5; ++i) audio.PlaySound(first);
    ASSERT_EQ(audio.sfxPlayers.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
      if (c.positions[i] == IDLE) {
        audio.sfxPlayers[i]->Stop();
      } else {
        audio.sfxPlayers[i]->SetTime(c.positions[i]);
      }
    }
    audio.PlaySound(next, 0.5f);
    for (size_t i = 0; i < 5; ++i) {
      bool took = audio.sfxPlayers[i]->clip() == audio.cachedSound[next];
      EXPECT_EQ(took, i == c.expected) << "voice " << i << ", case expecting " << c.expected;
    }
    EXPECT_TRUE(audio.sfxPlayers[c.expected]->isPlaying());
    // 0.5 times the master volume of 0.7 that a fresh manager starts with.
    EXPECT_NEAR(audio.sfxPlayers[c.expected]->volume(), 0.35f, 1e-6);
  }
}

TEST(AudioManagerTest, SwitchingModeReloadsTheSamplesAndKeepsTheModeInTheSettings) {
  testing::TestWorld world;
  MidiPlayer& piano = MidiPlayer::Instance();
  std::vector<int32_t> keys;
  for (int32_t key = MidiPlayer::FIRST_KEY; key <= MidiPlayer::LAST_KEY; ++key) keys.push_back(key);
  piano.UseKeys(keys);
  // The samples must be in before the switch, or there would be nothing to reload.
  ASSERT_TRUE(world.StepUntil([&] { return piano.IsInitialized(); }));
  AudioManager& audio = AudioManager::Instance();
  // Reads the file through a new Settings object instead of the live service, so the value must
  // have reached the disk. The default of -1 tells a missing entry from a stored 0.
  auto storedMode = [&] {
    return Settings(world.engine().Service<Storage>().WritablePath("settings.json"))
        .GetInt("onbestperforment", -1);
  };

  int done = 0;
  audio.SetAudioType(true, [&] { ++done; });
  EXPECT_EQ(storedMode(), 1);  // saved at once
  ASSERT_TRUE(world.StepUntil([&] { return done == 1; }));
  EXPECT_TRUE(audio.bestPerformance);
  EXPECT_FALSE(Audio(world).streamPool().exists());
  EXPECT_EQ(audio.sfxPlayers.size(), 5u);
  EXPECT_EQ(audio.cachedSound.size(), 88u);
  // Ids follow load order from key 21, so key 108 gets 108 - 21 = 87.
  EXPECT_EQ(piano.pianoSoundIndexByID.at(21), 0);
  EXPECT_EQ(piano.pianoSoundIndexByName.at("108"), 87);
  piano.PlayPianoNote(60);
  EXPECT_EQ(Audio(world).played().back().clip, "Piano/60");

  // The mode already in force: only the callback.
  audio.SetAudioType(true, [&] { ++done; });
  // No frame is stepped here, so the callback must have run before SetAudioType returned.
  EXPECT_EQ(done, 2);
  EXPECT_EQ(audio.cachedSound.size(), 88u);

  audio.SetAudioType(false, [&] { ++done; });
  ASSERT_TRUE(world.StepUntil([&] { return done == 3; }));
  EXPECT_EQ(storedMode(), 0);
  EXPECT_TRUE(Audio(world).streamPool().exists());
  EXPECT_TRUE(audio.sfxPlayers.empty());
  EXPECT_TRUE(audio.cachedSound.empty());
  piano.PlayPianoNote(60);
  EXPECT_EQ(Audio(world).played().back().clip, "Piano/60.ogg");
}

TEST(AudioManagerTest, TheStoredModeIsTheOneInForceBeforeFirstUse) {
  testing::TestWorld world;
  world.engine().Service<Settings>().SetInt("onbestperforment", 1);
  int done = 0;
  AudioManager::Instance().SetAudioType(true, [&] { ++done; });
  // Nothing called Initialize, so SetAudioType has to read the stored mode before comparing. It
  // then finds engine mode already in force and calls back without a reload.
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(AudioManager::Instance().bestPerformance);
}

}  // namespace
}  // namespace keystride
