/*
 * Plays scripted MIDI keys on the real board and checks which tiles they finish, what sounds, and
 * when the run ends. The fixture builds a song of 30 tiles with a matching melody and connects the
 * key handler to the board. Play must come first in a test: it saves the key mode, builds a new
 * run, starts it with a key and holds the board still. Down and Up then send one key event and
 * step one frame, and Played counts the finished tiles. The last test needs no board and checks
 * how notes are shared out among tiles.
 */
#include "gameplay/midi_key_play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "gameplay/midi_key_mode.h"
#include "gameplay/note_names.h"
#include "gameplay/tile_melody.h"
#include "platform/audio/null_audio.h"
#include "platform/io/localization.h"
#include "platform/io/storage.h"
#include "platform/midi/scripted_midi.h"
#include "platform/render/canvas.h"
#include "platform/render/label.h"
#include "platform/ui/screen_cover.h"
#include "song/midi_player.h"

namespace keystride::testing {
namespace {

// Melody keys of the song's tiles: C4 D4, then the chord C4 E4 G4 as one tile, then E4 on.
constexpr int kMelody[] = {60, 62, 0, 64, 65, 67, 69, 71, 72, 74, 76, 77};
constexpr int kChord[] = {60, 64, 67};
constexpr int kChordTile = 2;

// Time and tick describe the same moment at 960 ticks a second: tick 1440 gives 1.5 seconds, the
// time of the tile with index 3. `key` is stored as the node ID.
NoteData Note(int key, int32_t tick) {
  NoteData note;
  note.nodeID = key;
  note.tickAppear = tick;
  note.timeAppear = static_cast<float>(tick) / 960.0f;
  note.volume = 1;
  return note;
}

// Keys of a MIDI keyboard on the real board, with a song whose tiles each sound their own note.
class MidiKeyPlayTest : public BoardTest {
 protected:
  MidiKeyPlayTest() {
    Engine& engine = world.engine();
    auto texts = Storage::ReadFile(SourceDir() / "resources" / "Localization.csv");
    // The notice and the note names take their words from this table, so it is loaded before the
    // key handler is built.
    EXPECT_TRUE(texts && engine.Service<Localization>().LoadCSV(*texts));
    midi = &static_cast<ScriptedMidi&>(engine.Service<MidiInput>());
    keys = &MidiKeyPlay::Build(engine.CreateGameObject("Canvas").transform(), *board);
    board->SetMidiKeys(keys);
    for (int i = 0; i < 30; ++i) {
      const int32_t tick = 480 * i;
      TileData tile = Tile(0.5f * static_cast<float>(i));
      tile.startTimeInTicks = static_cast<float>(tick);
      if (i == kChordTile) {
        tile.subType = TileType::Big;
        for (int key : kChord) melody.push_back(Note(key, tick));
      } else {
        // The 0 in kMelody marks the chord's place. Only tile 2 is the chord, so when the list
        // wraps round at tiles 14 and 26 the 0 becomes the plain key 60.
        melody.push_back(Note(kMelody[i % 12] ? kMelody[i % 12] : 60, tick));
      }
      song.push_back(tile);
      song.AddNote(melody.back());
    }
  }

  // A new run in `mode`, started by a key on the start tile, the board held still.
  void Play(MidiKeyMode mode) {
    // Saved before the run is built, so that the new tiles and their key names already follow this
    // mode.
    SaveMidiKeyMode(world.engine(), mode);
    std::vector<TileData> tiles;
    for (size_t i = 0; i < song.size(); ++i) tiles.push_back(song[i]);
    NewGame(tiles);
    run->currentLevelData->noteData = melody;
    run->PrepareNewGame();  // the views again, now that the level has its melody
    board->SetGameStarted(true);
    // The start key is sent only after the loading wait has passed. Key 21 belongs to no tile of
    // the song, yet it starts the run in all three modes.
    world.StepSeconds(KeystrideGamePlay::LOADING_WAIT + 0.1);
    Down(21);
    Up(21);
    // A failed ASSERT leaves only this helper; the calling test still goes on.
    ASSERT_EQ(run->CurrentGameStage(), GameState::Playing);
    Freeze();
  }
  void Down(int key, int velocity = 100) {
    midi->NoteOn(key, velocity);
    world.Step();
  }
  void Up(int key) {
    midi->NoteOff(key);
    world.Step();
  }
  // Looks at the first four active tiles only, so the result can't exceed 4. A test that plays
  // more tiles would need a wider count.
  int Played() const {
    int count = 0;
    for (int i = 0; i < 4; ++i) count += Active(i).GetFinish() ? 1 : 0;
    return count;
  }

  TileList song;
  std::vector<NoteData> melody;
  ScriptedMidi* midi = nullptr;
  MidiKeyPlay* keys = nullptr;
};

TEST_F(MidiKeyPlayTest, EachModePlaysTheRightKeysAndFailsOnWrongOnes) {
  struct Strike {
    int key;
    double after = 0;  // seconds since the strike before
  };
  struct Case {
    const char* what;
    MidiKeyMode mode;
    std::vector<Strike> strikes;  // each key goes down a frame after the one before
    // Expected result of Played(), followed by whether the run must have ended in GameOver.
    int played;
    bool failed;
  };
  const Case cases[] = {
      {"any: a key plays the lowest tile", MidiKeyMode::Any, {{30}}, 1, false},
      {"any: a chord tile is one key too", MidiKeyMode::Any, {{30}, {90}, {45}, {46}}, 4, false},
      {"columns: the first column's band", MidiKeyMode::Columns, {{40}}, 1, false},
      {"columns: another band is a wrong touch", MidiKeyMode::Columns, {{72}}, 0, true},
      {"notes: the tile's key", MidiKeyMode::Notes, {{60}, {62}}, 2, false},
      {"notes: another key is a wrong touch", MidiKeyMode::Notes, {{61}}, 0, true},
      {"notes: a chord within the window",
       MidiKeyMode::Notes,
       {{60}, {62}, {67}, {60, 0.01}, {64, 0.01}},
       3,
       false},
      {"notes: a chord past the window waits",
       MidiKeyMode::Notes,
       {{60}, {62}, {60}, {64, 0.1}, {67}},
       2,
       false},
      {"notes: its first key struck again in time completes it",
       MidiKeyMode::Notes,
       {{60}, {62}, {60}, {64, 0.1}, {67}, {60}},
       3,
       false},
      {"notes: a key of no tile within a chord",
       MidiKeyMode::Notes,
       {{60}, {62}, {60}, {65}},
       2,
       true},
  };
  for (const Case& c : cases) {
    Play(c.mode);
    for (const Strike& strike : c.strikes) {
      // The pause comes on top of the frame that each Down steps. Gaps of 0.01 seconds keep a
      // chord together, while 0.1 breaks it. In the restrike case the first 60 has expired when 64
      // arrives, but 64, 67 and the second 60 are close enough to finish the chord as the third
      // tile.
      if (strike.after > 0) world.StepSeconds(strike.after);
      Down(strike.key);
    }
    // Keys stay down until all strikes are made, so a repeated key is struck again without a
    // release between. Releasing them here keeps held keys out of the next case.
    for (const Strike& strike : c.strikes) Up(strike.key);
    EXPECT_EQ(Played(), c.played) << c.what;
    EXPECT_EQ(run->CurrentGameStage() == GameState::GameOver, c.failed) << c.what;
  }
}

TEST_F(MidiKeyPlayTest, AHeldKeyHoldsALongTile) {
  // The song is changed before Play, because Play copies it into the run. 1920 ticks are two
  // seconds, so ten frames later the key is still holding the tile.
  song[0].type = TileType::LongNote;
  song[0].durationInTicks = 1920;
  Play(MidiKeyMode::Any);
  Down(30);
  world.Step(10);
  EXPECT_EQ(board->HeldTileCount(), 1u);
  Up(30);
  EXPECT_EQ(board->HeldTileCount(), 0u);
  EXPECT_TRUE(Active(0).GetFinish());
}

TEST_F(MidiKeyPlayTest, TheVelocitySetsTheVolumeOfTheTilesNotes) {
  MidiPlayer& piano = MidiPlayer::Instance();
  piano.Initialize();
  // Initialization finishes over several frames, and the notes can be recorded only once the piano
  // is ready.
  ASSERT_TRUE(world.StepUntil([&] { return piano.IsInitialized(); }));
  Play(MidiKeyMode::Any);
  auto& audio = static_cast<NullAudio&>(world.engine().Service<AudioDevice>());
  // Drops whatever sounded while the run was being started, so that index 0 is the first tile.
  audio.ClearPlayed();
  Down(30, 127);
  Up(30);
  Down(30, 32);
  Up(30);
  ASSERT_EQ(audio.played().size(), 2u);
  // Key 30 was pressed but 60 sounds: the tile's melody decides the pitch, and the key only its
  // loudness.
  EXPECT_EQ(audio.played()[0].clip, "Piano/60.ogg");
  // Both notes have volume 1, so the ratio shows velocity alone: 32 / 127 is about 0.25.
  EXPECT_NEAR(audio.played()[1].left / audio.played()[0].left, 32.0f / 127.0f, 1e-4);
}

TEST_F(MidiKeyPlayTest, AKeyArrivingWhileTheFrameLoopWaitsSoundsAtOnce) {
  MidiPlayer& piano = MidiPlayer::Instance();
  piano.Initialize();
  ASSERT_TRUE(world.StepUntil([&] { return piano.IsInitialized(); }));
  Play(MidiKeyMode::Any);
  auto& audio = static_cast<NullAudio&>(world.engine().Service<AudioDevice>());
  audio.ClearPlayed();
  world.engine().SetTargetFrameRate(60);
  // A frame at 60 per second lasts about 16.7 ms, so 5 ms falls inside the wait. The note must
  // carry exactly this time and not that of the next frame.
  const double arrival = world.clock().Now() + 0.005;  // within the first frame's wait
  // Calls NoteOn directly, since Down would step a frame itself. The Quit set for 20 ms later is
  // what ends Run.
  world.clock().At(arrival, [&] { midi->NoteOn(30); });
  world.clock().At(arrival + 0.02, [&] { world.engine().Quit(); });
  world.engine().Run();
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_EQ(audio.played()[0].clip, "Piano/60.ogg");
  EXPECT_DOUBLE_EQ(audio.played()[0].time, arrival);
  EXPECT_EQ(Played(), 1);
}

TEST_F(MidiKeyPlayTest, AKeyboardPulledOutIsToldOnceAndTouchesPlayOn) {
  midi->Plug("Stage Piano");
  world.Step();
  Play(MidiKeyMode::Any);
  Down(30);
  Up(30);
  midi->Unplug("Stage Piano");
  midi->Unplug("Stage Piano");  // a second report of the same keyboard is no second notice
  world.Step();
  ASSERT_TRUE(keys->notice().gameObject().activeInHierarchy());
  EXPECT_NE(keys->notice().text.find("Stage Piano"), std::string::npos) << keys->notice().text;
  EXPECT_EQ(run->CurrentGameStage(), GameState::Playing);
  // The key has already finished tile 0, so the touch goes to the next one.
  Tap(Center(Active(1)));
  EXPECT_EQ(Played(), 2);
  world.StepSeconds(MidiKeyPlay::NOTICE_SECONDS + 0.1);
  EXPECT_FALSE(keys->notice().gameObject().activeInHierarchy());
}

TEST_F(MidiKeyPlayTest, NoKeyReachesTheBoardUnderAPopup) {
  Play(MidiKeyMode::Any);
  GameObject& shield = world.engine().CreateGameObject("Shield");
  // The cover is sorted above the board and stops keys as long as it is active.
  shield.AddComponent<Canvas>().sortingOrder = 100;
  shield.AddComponent<ScreenCover>();
  Down(30);
  Up(30);
  EXPECT_EQ(Played(), 0);
  shield.SetActive(false);
  Down(30);
  Up(30);
  // One and not two: the key pressed under the cover was dropped, not kept for later.
  EXPECT_EQ(Played(), 1);
}

TEST_F(MidiKeyPlayTest, NotesModeNamesEachTilesKeysInTheLanguage) {
  Play(MidiKeyMode::Notes);
  EXPECT_EQ(Active(0).KeyName()->text, "C4");
  EXPECT_EQ(Active(kChordTile).KeyName()->text, "C4 E4 G4");
  EXPECT_TRUE(Active(0).KeyName()->gameObject().activeInHierarchy());
  Play(MidiKeyMode::Any);
  // In other modes the label still exists but is hidden.
  EXPECT_FALSE(Active(0).KeyName()->gameObject().activeInHierarchy());

  struct Naming {
    const char* language;
    int key;
    const char* name;
  };
  const Naming namings[] = {{"English", 66, "F♯4"},  {"English", 21, "A0"},
                            {"Russian", 54, "Фа♯3"}, {"Vietnamese", 60, "Đô4"},
                            {"Japanese", 71, "シ4"}, {"Korean", 67, "솔4"}};
  Localization& texts = world.engine().Service<Localization>();
  for (const Naming& n : namings) {
    ASSERT_TRUE(texts.SetLanguage(n.language)) << n.language;
    // The names are read again after each language change. The octave is key / 12 - 1 in whole
    // numbers, so 66 gives 4 and 21 gives 0.
    EXPECT_EQ(NoteNames(texts.Get(NoteNames::kTextKey)).Name(n.key), n.name) << n.language;
  }
}

TEST(TileMelodyTest, ATwoNoteChordGivesEachHalfOneOfItsNotes) {
  const std::vector<NoteData> melody = {Note(60, 0), Note(64, 0), Note(67, 480)};
  TileData first;
  first.subType = TileType::Dual;
  TileData second = first;
  // No note begins at tick 240, so the second half must take its key from the chord at tick 0: 60
  // goes to the first half and 64 to the second.
  second.startTimeInTicks = 240;
  TileData next;
  next.startTimeInTicks = 480;
  EXPECT_EQ(TileMelody::KeysOf(melody, first), std::vector<int>{60});
  EXPECT_EQ(TileMelody::KeysOf(melody, second), std::vector<int>{64});
  EXPECT_EQ(TileMelody::KeysOf(melody, next), std::vector<int>{67});
}

}  // namespace
}  // namespace keystride::testing
