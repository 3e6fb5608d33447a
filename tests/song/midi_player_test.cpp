/*
 * Drives MidiPlayer through an engine with a NullAudio device and reads the order, times and
 * volumes of what sounded. Notes reach the player in three ways: PlayPianoNote for one key,
 * PlayPianoNotes for a timed group, and LoadSong with PlayNextNote for the background song.
 * UseKeys decides which samples are held, and loading goes on over several frames. Tests of exact
 * timing step a TestWorld by a fixed frame, while tests of loading use a clock that advances
 * whenever it is read.
 */
#include "song/midi_player.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/audio/null_audio.h"
#include "platform/io/storage.h"
#include "song/audio_manager.h"
#include "support/midi_writer.h"
#include "support/test_world.h"

namespace keystride {
namespace {

constexpr double kFrame = 1.0 / 1024;  // exact in binary, so that scheduled times land on frames

// Needs a live engine, since the device is looked up in the current one.
NullAudio& Audio() {
  return static_cast<NullAudio&>(Engine::Current().Service<AudioDevice>());
}

std::vector<std::string> PlayedClips() {
  std::vector<std::string> clips;
  for (const auto& sound : Audio().played()) clips.push_back(sound.clip);
  return clips;
}

// The .ogg ending is the clip name in native mode, in which these tests run.
std::string Key(int key) {
  return "Piano/" + std::to_string(key) + ".ogg";
}

std::vector<int32_t> EveryKey() {
  std::vector<int32_t> keys;
  for (int32_t key = MidiPlayer::FIRST_KEY; key <= MidiPlayer::LAST_KEY; ++key) keys.push_back(key);
  return keys;
}

// Returns with all 88 samples loaded and the play record empty, so a test sees its own sounds
// alone.
MidiPlayer& LoadedPiano(testing::TestWorld& world) {
  MidiPlayer& piano = MidiPlayer::Instance();
  piano.UseKeys(EveryKey());
  piano.Initialize();
  EXPECT_TRUE(world.StepUntil([&] { return piano.IsInitialized(); }));
  Audio().ClearPlayed();
  return piano;
}

NoteData Note(float time, int32_t key, float volume = 1) {
  NoteData note;
  note.timeAppear = time;
  note.nodeID = key;
  note.volume = volume;
  return note;
}

// Track 0 holds the chords {60, 64} at 0 s, {67} at 0.5 s and {72} at 1 s; the notes of the
// first chord end in the order 60, 64 although they start as 64, 60.
testing::MidiBytes ThreeChordSong() {
  testing::MidiWriter writer(480);
  writer.AddTrack()
      .NoteOn(0, 64, 100)
      .NoteOn(0, 60, 100)
      .NoteOn(480, 67, 100)
      .NoteOff(480, 60)
      .NoteOff(480, 64)
      .NoteOn(960, 72, 100)
      .NoteOff(960, 67)
      .NoteOff(1200, 72);
  writer.AddTrack().NoteOn(0, 40, 100).NoteOff(240, 40);
  return writer.Build();
}

TEST(MidiPlayerTest, ATilesNotesKeepTheirGapsScaledByTheTimeRatio) {
  struct Case {
    float timeRatio;
    float delay;
    double first;  // seconds after the call
    double gap;
  };
  // Times count from the first note of the group, so the one at 1.0 s sounds at once. The gap of
  // 0.25 s is divided by the ratio, 0.25 / 2 = 0.125, and so is the delay, 0.5 / 2 = 0.25.
  for (Case c : {Case{2, 0, 0, 0.125}, Case{1, 0, 0, 0.25}, Case{2, 0.5f, 0.25, 0.125}}) {
    testing::TestWorld world;
    MidiPlayer& piano = LoadedPiano(world);
    double start = world.clock().Now();
    piano.PlayPianoNotes(std::vector{Note(1.0f, 60, 1.0f), Note(1.25f, 64, 0.5f)}, c.timeRatio,
                         true, c.delay);
    world.StepSeconds(0.6, kFrame);
    const auto& played = Audio().played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, Key(60));
    EXPECT_NEAR(played[0].time - start, c.first, kFrame) << "ratio " << c.timeRatio;
    EXPECT_NEAR(played[1].time - played[0].time, c.gap, kFrame) << "ratio " << c.timeRatio;
    EXPECT_NEAR(played[0].left, 0.8f, 1e-6);  // the note's volume times the master volume
    EXPECT_NEAR(played[1].left, 0.4f, 1e-6);
  }
}

TEST(MidiPlayerTest, KeysOutsideThePianoAreSilentAndDoNotStopTheOthers) {
  testing::TestWorld world;
  MidiPlayer& piano = LoadedPiano(world);
  // Keys 20 and 109 lie just outside the range of 21 to 108. Placing one on each side of key 60
  // shows that a silent key holds up neither the group nor its timer.
  piano.PlayPianoNotes(std::vector{Note(0, 20), Note(0.1f, 60), Note(0.2f, 109)}, 1, true, 0);
  // An empty group must be accepted and play nothing.
  piano.PlayPianoNotes({}, 1, true, 0);
  world.StepSeconds(0.5, kFrame);
  piano.PlayPianoNote(20);
  piano.PlayPianoNote(109);
  piano.PlayPianoNote(21);
  piano.PlayPianoNote(108, 0.5f);
  EXPECT_EQ(PlayedClips(), (std::vector{Key(60), Key(21), Key(108)}));
  EXPECT_NEAR(Audio().played().back().left, 0.4f, 1e-6);
}

TEST(MidiPlayerTest, TheBackgroundSongStepsChordByChordAndStartsAgainAfterTheLast) {
  testing::TestWorld world;
  MidiPlayer& piano = LoadedPiano(world);
  piano.LoadSong(ThreeChordSong());
  // The queue has one entry per chord of track 0 and notesData has its four notes, while data
  // keeps both tracks.
  ASSERT_EQ(piano.queueNoteData.size(), 3u);
  EXPECT_EQ(piano.notesData.size(), 4u);
  EXPECT_EQ(piano.data.notesData.size(), 2u);
  // One call more than there are chords, so the fourth plays the first chord again. Its keys sound
  // as 60, 64, the order in which the notes end.
  for (int i = 0; i < 4; ++i) piano.PlayNextNote();
  EXPECT_EQ(PlayedClips(), (std::vector{Key(60), Key(64), Key(67), Key(72), Key(60), Key(64)}));
  EXPECT_NEAR(Audio().played().back().left, 0.8f, 1e-6);

  // Muted, paused or stopped: the ring does not move.
  Audio().ClearPlayed();
  AudioManager::Instance().MuteSFX = true;
  piano.PlayNextNote();
  AudioManager::Instance().MuteSFX = false;
  piano.Pause();
  piano.PlayNextNote();
  piano.Play();
  piano.PlayNextNote();
  // The chord after the four calls above is {67}. Had the muted or the paused call moved the ring,
  // {72} or the first chord would have sounded instead.
  EXPECT_EQ(PlayedClips(), std::vector{Key(67)});
}

TEST(MidiPlayerTest, ABackgroundSongThatCannotBeReadLeavesTheOneBefore) {
  testing::TestWorld world;
  MidiPlayer& piano = LoadedPiano(world);
  piano.LoadSong(ThreeChordSong());
  // A MIDI file has to begin with "MThd", so this is refused at its header.
  std::vector<uint8_t> junk{'M', 'T', 'h', 'x', 0, 0};
  piano.LoadSong(junk);
  piano.LoadSong("missing.mid", false);
  EXPECT_EQ(piano.queueNoteData.size(), 3u);
  EXPECT_EQ(piano.notesData.size(), 4u);

  testing::MidiWriter writer;
  writer.AddTrack().NoteOn(0, 50, 64).NoteOff(480, 50);
  ASSERT_TRUE(Storage::WriteFileAtomic(world.dataDir() / "song.mid", writer.Build()));
  // With false the name is resolved against the data folder; the call with true further down
  // passes a full path.
  piano.LoadSong("song.mid", false);
  EXPECT_EQ(piano.queueNoteData, (std::deque<std::vector<int32_t>>{{50}}));
  // Brings back three chords, so that a size of 1 afterwards can only come from the second load.
  piano.LoadSong(ThreeChordSong());
  piano.LoadSong((world.dataDir() / "song.mid").string(), true);
  EXPECT_EQ(piano.queueNoteData.size(), 1u);
}

// A clock that moves on every read, as if each step of work took time.
class BusyClock : public Clock {
 public:
  // Time passes by perRead seconds at each call of Now, so a loop that checks a time budget runs
  // out of it after a few reads, whatever the speed of the machine.
  explicit BusyClock(double perRead) : perRead_(perRead) {}
  double Now() const override { return now_ += perRead_; }
  int64_t UtcMillis() const override { return 0; }

 private:
  double perRead_;
  // Mutable because Now is const in the Clock interface and yet has to advance the time.
  mutable double now_ = 0;
};

// Options for an engine on a BusyClock that gains 4 ms per read. The engine writes into dir, so
// the caller declares the folder first and it outlives the engine.
EngineOptions BusyOptions(const testing::TempDir& dir) {
  EngineOptions options;
  options.clock = std::make_unique<BusyClock>(0.004);
  options.writableDir = dir.path();
  options.resourcesDir = testing::SourceDir() / "resources";
  options.seed = 1;
  options.targetFrameRate = 0;
  return options;
}

TEST(MidiPlayerTest, SamplesLoadInSlicesAndAKeyInUsePlayedBeforeItsTurnLoadsAtOnce) {
  testing::TempDir dir;
  {
    Engine engine(BusyOptions(dir));
    NullAudio::Install(engine);
    MidiPlayer& piano = MidiPlayer::Instance();
    piano.LoadSong(ThreeChordSong());
    piano.UseKeys(EveryKey());
    piano.Initialize();  // while loading: no second load
    EXPECT_FALSE(piano.IsInitialized());

    piano.SetShouldPlay(true);
    piano.PlayNextNote();  // the background song waits for the whole load
    // Key 108 is last in the list and nowhere near its turn, so it sounds here only if playing it
    // loads its sample on the spot.
    piano.PlayPianoNote(108);
    piano.PlayPianoNote(21);
    EXPECT_EQ(PlayedClips(), (std::vector{Key(108), Key(21)}));

    int frames = 0;
    // The cap on frames turns a load that never finishes into a failure instead of a hang.
    for (; !piano.IsInitialized() && frames < 1000; ++frames) engine.Frame();
    // A load done in one go would finish within a frame or two; more than 10 shows that it was
    // spread out.
    EXPECT_GT(frames, 10);
    EXPECT_TRUE(piano.ShouldPlay());
    // The two keys loaded early are not counted twice when their turn comes.
    EXPECT_EQ(piano.pianoSoundIndexByID.size(), 88u);
    // The first chord sounds now, so the call made during the load did not use it up.
    piano.PlayNextNote();
    EXPECT_EQ(PlayedClips(), (std::vector{Key(108), Key(21), Key(60), Key(64)}));
  }
}

TEST(MidiPlayerTest, OnlyTheKeysInUseStaySampledAndTheOthersAreFreed) {
  testing::TestWorld world;
  MidiPlayer& piano = MidiPlayer::Instance();
  piano.UseKeys(std::vector{60, 64, 20});  // a key outside the piano is never in use
  // UseKeys starts the load by itself; no call of Initialize is needed.
  ASSERT_TRUE(world.StepUntil([&] { return piano.IsInitialized(); }));
  EXPECT_EQ(piano.pianoSoundIndexByID.size(), 2u);
  const int32_t kept = piano.pianoSoundIndexByID.at(64);

  // Key 64 is in both sets, 60 leaves and 67 arrives, which covers keeping, freeing and loading in
  // one step.
  piano.UseKeys(std::vector{64, 67});
  world.StepSeconds(0.1);
  EXPECT_EQ(piano.pianoSoundIndexByID.size(), 2u);
  EXPECT_EQ(piano.pianoSoundIndexByID.at(64), kept);  // not decoded again
  EXPECT_FALSE(piano.pianoSoundIndexByName.contains("60"));
  Audio().ClearPlayed();
  piano.PlayPianoNote(60);  // freed: silent
  piano.PlayPianoNote(67);
  EXPECT_EQ(PlayedClips(), std::vector{Key(67)});
}

TEST(MidiPlayerTest, KeysThatLeaveBeforeTheirSamplesArriveDoNotKeepThem) {
  testing::TempDir dir;
  {
    Engine engine(BusyOptions(dir));
    NullAudio::Install(engine);
    MidiPlayer& piano = MidiPlayer::Instance();
    piano.UseKeys(EveryKey());
    engine.Frame();
    // One frame must leave much of the load undone, or the change of keys below would have nothing
    // to cancel.
    ASSERT_LT(piano.pianoSoundIndexByID.size(), 80u);  // most are still being decoded
    EXPECT_GT(Audio().prefetchedWaiting(), 8u);

    piano.UseKeys(std::vector{60, 64});
    // Samples decoded ahead for keys that have left are dropped within the call itself, as no
    // frame has run since.
    EXPECT_LE(Audio().prefetchedWaiting(), 2u);  // only those the two keys may still take
    for (int frames = 0; !piano.IsInitialized() && frames < 1000; ++frames) engine.Frame();
    // Whatever was still waiting has been taken or dropped by the end, so no decoded sample is
    // left behind.
    EXPECT_EQ(Audio().prefetchedWaiting(), 0u);
    EXPECT_EQ(piano.pianoSoundIndexByID.size(), 2u);
  }
}

// A song whose first notes cover many keys, put on screen while each decode takes time: every
// note still sounds in the frame it is due.
TEST(MidiPlayerTest, NoNoteStartsLateWhileTheSongsKeysAreLoading) {
  testing::TempDir dir;
  {
    Engine engine(BusyOptions(dir));
    NullAudio::Install(engine);
    MidiPlayer& piano = MidiPlayer::Instance();
    std::vector<NoteData> notes;
    std::vector<int32_t> keys;
    // Forty different keys, 30 to 108 in steps of 2, start 20 ms apart up to 0.78 s, so notes fall
    // due faster than a sliced load would reach them.
    for (int i = 0; i < 40; ++i) {
      notes.push_back(Note(0.02f * static_cast<float>(i), 30 + 2 * i));
      keys.push_back(30 + 2 * i);
    }
    piano.UseKeys(keys);
    piano.SetShouldPlay(true);
    // Taken before the notes are handed over, so the delays measured below include the time that
    // call takes.
    const double start = engine.clock().Now();
    piano.PlayPianoNotes(notes, 1, true, 0);
    // Each frame reads the busy clock a few times, so frames are some 10 ms apart.
    std::vector<double> frameTimes;
    while (Audio().played().size() < notes.size() && frameTimes.size() < 1000) {
      engine.Frame();
      frameTimes.push_back(engine.clock().Now());
      // Confirms that notes really play during the load; with all samples in after one frame the
      // test would prove nothing.
      if (frameTimes.size() == 1) {
        EXPECT_LT(piano.pianoSoundIndexByID.size(), keys.size());  // the load goes on
      }
    }
    const auto& played = Audio().played();
    ASSERT_EQ(played.size(), notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(played[i].clip, Key(notes[i].nodeID));
      // Sounded no later than the first frame at or after its time.
      EXPECT_LE(played[i].time - start, notes[i].timeAppear + 0.05) << "note " << i;
    }
  }
}

}  // namespace
}  // namespace keystride
