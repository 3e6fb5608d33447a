/*
 * Builds small MIDI files from lists of notes, runs the import command on them as a separate
 * process, and checks both the JSON summary it prints and the song file it writes. Melody makes a
 * run of notes, operator+ joins runs, and Emit turns them into time-ordered events on a track. The
 * fixture then writes the file, runs the tool and reads the result back through the level loader.
 * Most expected numbers can be worked out from the 480 ticks to a quarter note that the inputs
 * use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/io/json_record.h"
#include "platform/io/storage.h"
#include "song/level_loader.h"
#include "support/midi_writer.h"
#include "support/run_tool.h"
#include "support/test_world.h"

namespace keystride {
namespace {

using testing::MidiTrackWriter;
using testing::MidiWriter;
using testing::RunTool;
using testing::ToolResult;

struct Note {
  uint32_t tick;
  uint32_t length;
  uint8_t key;
  uint8_t channel = 0;
};

// `count` notes of `length` ticks from `tick` on, rising from `key`.
std::vector<Note> Melody(uint32_t tick, int count, uint32_t length, uint8_t key,
                         uint8_t channel = 0) {
  std::vector<Note> notes;
  for (int i = 0; i < count; ++i) {
    // Each note ends 10 ticks before the next begins, so `length` must be at least 10 or the
    // unsigned subtraction wraps. The key climbs four steps and starts over: from 72 it runs 72,
    // 73, 74, 75, 76, 72.
    notes.push_back({tick, length - 10, static_cast<uint8_t>(key + i % 5), channel});
    tick += length;
  }
  return notes;
}

// Writes the notes in time order, note-offs before note-ons at one tick.
void Emit(MidiTrackWriter& track, std::vector<Note> notes) {
  struct Event {
    uint32_t tick;
    bool on;
    Note note;
  };
  std::vector<Event> events;
  for (const Note& n : notes) {
    events.push_back({n.tick, true, n});
    events.push_back({n.tick + n.length, false, n});
  }
  // Runs joined with operator+ can overlap in time, so the events are sorted across all of them.
  // With notes that touch, as at tick 480, the release of the old one must come before the new
  // strike of the same key; the stable sort leaves other ties in the order given.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : !a.on && b.on;
  });
  for (const Event& e : events) {
    if (e.on) {
      track.NoteOn(e.tick, e.note.key, 90, e.note.channel);
    } else {
      track.NoteOff(e.tick, e.note.key, 0, e.note.channel);
    }
  }
}

// Joins the lists without sorting, which is enough because Emit orders the events itself.
std::vector<Note> operator+(std::vector<Note> a, const std::vector<Note>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Gives each test its own world, whose data folder holds the inputs and the output. The tool runs
// in another process, so the files and the captured output are all that the two share.
class ImportMidiTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const MidiWriter& writer, const std::string& name = "in.mid") {
    auto path = world.dataDir() / name;
    EXPECT_TRUE(Storage::WriteFileAtomic(path, writer.Build()));
    return path;
  }
  // Runs the import; on success the summary and the song as the game reads it.
  ToolResult Import(const std::filesystem::path& in, std::vector<std::string> flags = {}) {
    std::vector<std::string> args{"import-midi", in.string(), "--out", out.string()};
    args.insert(args.end(), flags.begin(), flags.end());
    return RunTool(args);
  }
  // Null when the output cannot be read or the loader refuses it, so tests assert on the result
  // before using it. Notes are sorted here because the tests index them by position.
  std::shared_ptr<LevelDataModel> ReadBack() {
    auto bytes = Storage::ReadFile(out);
    if (!bytes) return nullptr;
    auto level = LevelLoader::ParseLevel(*bytes, std::make_shared<SongDataModel>());
    if (level) LevelLoader::SortNotes(*level);
    return level;
  }

  testing::TestWorld world;
  // Declared after `world` because its initialiser needs the world's folder, and members are
  // initialised in order of declaration.
  std::filesystem::path out = world.dataDir() / "song.mid";
};

TEST_F(ImportMidiTest, FormatZeroTakesTheHighestVoiceAndSoundsEveryNote) {
  MidiWriter writer(480, 0);
  MidiTrackWriter& track = writer.AddTrack();
  track.Tempo(0, 600000);
  // Both voices span 3840 ticks, eight quarters against four halves, and share one track on
  // channels 0 and 1. All 12 notes must sound, but only the upper 8 become tiles.
  Emit(track, Melody(0, 8, 480, 72) + Melody(0, 4, 960, 48, 1));  // a melody and its bass
  ToolResult run = Import(Write(writer));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Json summary = Json::parse(run.out);
  EXPECT_EQ(summary["tickPerTile"], 480);
  EXPECT_EQ(summary["tiles"], 8);
  // 600000 microseconds a quarter is 100 beats a minute, so eight quarters last 8 * 0.6 = 4.8
  // seconds.
  EXPECT_EQ(summary["BPM"], 100);
  EXPECT_EQ(summary["soundingNotes"], 12);
  EXPECT_NEAR(summary["duration"].get<double>(), 8 * 0.6, 0.02);

  auto level = ReadBack();
  ASSERT_TRUE(level);
  EXPECT_EQ(level->playbackData.size(), 12u);
  ASSERT_EQ(level->noteData.size(), 8u);
  EXPECT_TRUE(std::all_of(level->noteData.begin(), level->noteData.end(), [](const NoteData& n) {
    // A key of 72 or more rules out the bass, which starts at 48. The input notes are 470 ticks
    // long, so 480 shows that tiles are stretched to the whole tile length.
    return n.nodeID >= 72 && n.durationInTick == 480;
  }));
}

// A key struck again as it is released: its note-off is written before the new note-on, or the
// game would close the new note at once.
TEST_F(ImportMidiTest, AKeyRepeatedWithoutAGapKeepsEveryNoteWhole) {
  MidiWriter writer(480, 0);
  MidiTrackWriter& track = writer.AddTrack();
  track.Tempo(0, 500000);
  std::vector<Note> repeated;
  // The full 480 ticks are used instead of Melody's gap, so each release falls on the very tick of
  // the next strike.
  for (uint32_t i = 0; i < 6; ++i) repeated.push_back({480 * i, 480, 72});
  Emit(track, repeated);
  ToolResult run = Import(Write(writer));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Json::parse(run.out)["tiles"], 6);

  auto level = ReadBack();
  ASSERT_TRUE(level);
  // Both lists are checked, as the sounding notes and the tiles are read back separately and
  // either could be cut short.
  for (const auto* notes : {&level->playbackData, &level->noteData}) {
    ASSERT_EQ(notes->size(), 6u);
    EXPECT_TRUE(std::all_of(notes->begin(), notes->end(),
                            [](const NoteData& n) { return n.durationInTick == 480; }));
  }
}

// The game given only the file plays every tile the import made, on the tile length it chose.
TEST_F(ImportMidiTest, TheChosenTileLengthTravelsInTheFileAndTheGameUsesIt) {
  MidiWriter writer(480);
  MidiTrackWriter& track = writer.AddTrack();
  track.Tempo(0, 500000);
  Emit(track, Melody(0, 48, 120, 72));  // sixteenth notes
  ToolResult run = Import(Write(writer));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json summary = Json::parse(run.out);
  const int chosen = summary["tickPerTile"];
  ASSERT_LT(chosen, 480);  // not the quarter note a file without it would be read with
  EXPECT_EQ(LevelLoader::TickPerTileOf(*Storage::ReadFile(out)), chosen);

  // The tile length is not passed on the command line, so equal tile counts mean the game took it
  // from the file.
  const ToolResult game = testing::RunProgram(
      KEYSTRIDE_GAME, {"--headless", "--data-dir", (world.dataDir() / "game").string(), "--midi",
                       out.string(), "--bot", "perfect", "--seconds", "1", "--summary"});
  ASSERT_EQ(game.exitCode, 0) << game.err;
  EXPECT_EQ(Json::parse(game.out)["tilesInSong"], summary["tiles"]) << game.out;
}

// A value that is out of range, has trailing characters, is empty or stands under another name
// gives 0, the same as a literal 0. The text sits in the first track, ahead of its notes.
TEST(TickPerTileTextTest, OnlyAWholeNumberInRangeCounts) {
  for (const auto& [text, expected] : std::vector<std::pair<std::string, int>>{
           {"tickPerTile=240", 240},
           {"tickPerTile=0", 0},
           {"tickPerTile=100001", 0},
           {"tickPerTile=12x", 0},
           {"tickPerTile=", 0},
           {"tile=240", 0},
       }) {
    MidiWriter writer(480);
    MidiTrackWriter& sound = writer.AddTrack();
    sound.Text(0, text).NoteOn(0, 60, 90).NoteOff(400, 60);
    writer.AddTrack().NoteOn(0, 60, 90).NoteOff(400, 60);
    EXPECT_EQ(LevelLoader::TickPerTileOf(writer.Build()), expected) << text;
  }
}

TEST_F(ImportMidiTest, TheMelodyIsTheHighestOfTheBusiestTracks) {
  MidiWriter writer(480);
  writer.AddTrack().Tempo(0, 500000);
  Emit(writer.AddTrack(), Melody(0, 16, 240, 40));  // a busy bass line in eighths
  Emit(writer.AddTrack(), Melody(0, 8, 480, 72));   // the tune above it, in quarters
  Emit(writer.AddTrack(), Melody(0, 2, 1920, 84));  // a high pedal note now and then
  ToolResult run = Import(Write(writer));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Json summary = Json::parse(run.out);
  // Tracks count from 0 and track 0 holds just the tempo. Track 3 is the highest but has 2 notes
  // against 16 and 8, so it is passed over, and track 2 wins over the busier but lower track 1.
  EXPECT_EQ(summary["melodyTrack"], 2);
  EXPECT_EQ(summary["tickPerTile"], 480);
  EXPECT_EQ(summary["tiles"], 8);
}

TEST_F(ImportMidiTest, TempoChangesKeepTheBeatAtTheMainTempo) {
  MidiWriter writer(480);
  // 120 beats a minute for one quarter, 60 for the seven quarters from tick 480 to 3840, then 120
  // again for the last four.
  writer.AddTrack().Tempo(0, 500000).Tempo(480, 1000000).Tempo(3840, 500000);
  Emit(writer.AddTrack(), Melody(0, 12, 480, 60));
  ToolResult run = Import(Write(writer));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Json summary = Json::parse(run.out);
  EXPECT_EQ(summary["BPM"], 60);  // the slow tempo holds for most of the song
  ASSERT_EQ(summary["warnings"].size(), 1u);
  EXPECT_NE(summary["warnings"][0].get<std::string>().find("tempo"), std::string::npos);
  auto level = ReadBack();
  ASSERT_TRUE(level);
  ASSERT_EQ(level->noteData.size(), 12u);
  EXPECT_EQ(level->noteData[11].tickAppear, 11 * 480);
  // The last note starts at quarter 11, which is 11 seconds at one second a beat. Under the
  // input's own tempo changes it would start at 0.5 + 7 + 1.5 = 9 seconds, so this shows the
  // single tempo is applied throughout.
  EXPECT_NEAR(level->noteData[11].timeAppear, 11.0, 0.01);
}

TEST_F(ImportMidiTest, RowsKeepAtMostThreeNotesAndShortNotesSoundWithinATile) {
  MidiWriter writer(480);
  MidiTrackWriter& tiles = writer.AddTrack();
  tiles.Tempo(0, 500000);
  // Four quarters, a four-note chord, then four eighths: two tiles of two eighths each.
  std::vector<Note> chord;
  for (uint8_t key : {60, 64, 67, 72}) chord.push_back({1920, 480, key});
  Emit(tiles, Melody(0, 4, 480, 60) + chord + Melody(2400, 4, 240, 65));
  ToolResult run = Import(Write(writer), {"--tick-per-tile", "480"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Json summary = Json::parse(run.out);
  // The chord keeps three of its four notes. The eighths at 2400 and 2640 share one tile, as do
  // those at 2880 and 3120, so two stay and two are merged. Kept, merged and dropped add up to the
  // 12 input notes.
  EXPECT_EQ(summary["notesKept"], 4 + 3 + 2);
  EXPECT_EQ(summary["notesMerged"], 2);
  EXPECT_EQ(summary["notesDropped"], 1);
  EXPECT_EQ(summary["tiles"], 4 + 1 + 2);  // the three-note row is one wide tile
  ASSERT_EQ(summary["warnings"].size(), 1u);

  auto level = ReadBack();
  ASSERT_TRUE(level);
  // Merged and dropped notes lose their tile but not their sound.
  EXPECT_EQ(level->playbackData.size(), 12u);
  std::vector<int32_t> tileKeys;
  for (const NoteData& n : level->noteData) {
    if (n.tickAppear == 1920) tileKeys.push_back(n.nodeID);
  }
  std::sort(tileKeys.begin(), tileKeys.end());
  // The lowest note of the chord, 60, is the one left out. The keys are sorted first so the check
  // does not depend on their order within the row.
  EXPECT_EQ(tileKeys, (std::vector<int32_t>{64, 67, 72}));
}

TEST_F(ImportMidiTest, AFileItCannotUseIsOneLineAndNoOutput) {
  MidiWriter drums(480);
  drums.AddTrack().Tempo(0, 500000);
  // Channel 9, counted from 0, is the percussion channel in General MIDI, so these notes offer no
  // melody.
  Emit(drums.AddTrack(), Melody(0, 8, 480, 38, 9));
  MidiWriter twoTracks(480);
  twoTracks.AddTrack().Tempo(0, 500000);
  // Track 0 has a tempo and no notes, track 1 has the tune: choosing track 0 and choosing track 5
  // must therefore fail for different reasons.
  Emit(twoTracks.AddTrack(), Melody(0, 8, 480, 60));
  auto song = Write(twoTracks, "two.mid");
  auto junk = world.dataDir() / "junk.mid";
  ASSERT_TRUE(Storage::WriteFileAtomic(junk, std::string_view("not a midi file")));
  struct Case {
    std::filesystem::path in;
    std::vector<std::string> flags;
    std::string reason;
  };
  const Case cases[] = {
      {Write(drums, "drums.mid"), {}, "no usable melody"},
      {song, {"--melody-track", "0"}, "track 0 has no notes"},
      {song, {"--melody-track", "5"}, "only 2 tracks"},
      {junk, {}, ": not a Standard MIDI File: no MThd header\n"},
      {world.dataDir() / "missing.mid", {}, "cannot read"},
  };
  for (const Case& c : cases) {
    ToolResult run = Import(c.in, c.flags);
    EXPECT_EQ(run.exitCode, 1) << c.reason;
    EXPECT_EQ(run.out, "") << c.reason;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // All cases name the same output, so a file left by any of them would show up here.
    EXPECT_FALSE(std::filesystem::exists(out)) << c.reason;
  }
}

}  // namespace
}  // namespace keystride
