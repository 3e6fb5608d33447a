// The catalogue as a musician hears it, read from the committed songs: the right tune on the
// tiles, no accidental clash with the accompaniment, the tune above its accompaniment, and the
// songs growing harder along the catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "platform/io/midi_file.h"
#include "platform/io/storage.h"
#include "song/level_loader.h"
#include "song/song_tiles.h"
#include "song/tile_preparer.h"
#include "support/catalogue_rows.h"
#include "support/test_world.h"

namespace keystride {

// Test names and failures show the song by its store ID (defined with the catalogue test).
void PrintTo(const SongDataModel& song, std::ostream* out);

namespace {

namespace fs = std::filesystem;

struct Note {
  uint32_t tick = 0;
  uint32_t length = 0;
  int key = 0;
  int velocity = 0;
};

std::string KeyName(int key) {
  static const char* const kNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                       "F#", "G",  "G#", "A",  "A#", "B"};
  return kNames[key % 12] + std::to_string(key / 12 - 1);
}

// abc2midi's file of a song: track 1 is the tile voice, the tracks after it the accompaniment.
struct Voices {
  uint32_t division = 0;
  std::vector<Note> tune;
  std::vector<Note> accompaniment;
};

std::vector<Note> NotesOf(const MidiTrack& track) {
  std::map<int, std::vector<const MidiEvent*>> open;
  std::vector<Note> notes;
  for (const MidiEvent& event : track.events) {
    if (!event.IsChannel()) continue;
    const int slot = event.Channel() << 8 | event.data1;
    if (event.IsNoteOn()) {
      open[slot].push_back(&event);
    } else if (event.IsNoteOff() && !open[slot].empty()) {
      const MidiEvent& on = *open[slot].back();
      open[slot].pop_back();
      notes.push_back({on.tick, event.tick - on.tick, on.data1, on.data2});
    }
  }
  return notes;
}

Voices ReadVoices(const std::string& storeID) {
  auto bytes = Storage::ReadFile(testing::SourceDir() / "content" / "voices" / (storeID + ".mid"));
  Voices voices;
  if (!bytes) return voices;
  auto file = MidiFile::Parse(*bytes, nullptr);
  if (!file || file->tracks.size() < 3) return voices;
  voices.division = file->division;
  voices.tune = NotesOf(file->tracks[1]);
  for (size_t t = 2; t < file->tracks.size(); ++t) {
    for (const Note& note : NotesOf(file->tracks[t])) voices.accompaniment.push_back(note);
  }
  return voices;
}

// What the player meets: the tiles the game makes of the song file, and the measures of how
// hard they are to play at the song's starting speed.
struct Measure {
  std::vector<int> tileKeys;  // the top key of each row of the note track
  double tilesPerSecond = 0;
  double notesPerTile = 0;
  double chordShare = 0;  // of tiles that are two-note or wide
  double longShare = 0;   // of tiles that are held
  double seconds = 0;     // at the starting speed
  double difficulty = 0;
};

// One number to order the catalogue by: the tapping rate, raised by the notes each tap carries
// and by chord tiles, lowered by held tiles, which ask for less, and a little for a long song.
double Difficulty(const Measure& m) {
  return m.tilesPerSecond * (1 + 0.3 * (m.notesPerTile - 1)) * (1 + 0.5 * m.chordShare) *
             (1 - 0.25 * m.longShare) +
         0.1 * std::min(m.seconds / 60, 2.0);
}

Measure MeasureSong(const SongDataModel& song, size_t tuneNotes) {
  Measure m;
  auto bytes =
      Storage::ReadFile(testing::SourceDir() / "content" / "songs" / (song.storeID + ".mid"));
  if (!bytes) return m;
  auto level = LevelLoader::ParseLevel(*bytes, std::make_shared<SongDataModel>(song));
  if (!level) return m;
  LevelLoader::SortNotes(*level);
  std::map<int32_t, int> rows;
  for (const NoteData& note : level->noteData) {
    rows[note.tickAppear] = std::max(rows[note.tickAppear], note.nodeID);
  }
  for (const auto& [tick, key] : rows) m.tileKeys.push_back(key);

  const SongTiles::TickLimits limits = SongTiles::Limits(song.tickPerTile);
  TilePreparer preparer(level->noteData, level->playbackData, limits.minTickPerTile,
                        limits.maxTickPerTile);
  preparer.RunToEnd();
  const TileList tiles = preparer.TakeTiles();
  if (tiles.size() == 0) return m;
  double end = 0;
  size_t chords = 0, held = 0;
  for (const TileData& tile : tiles) {
    end = std::max(end, static_cast<double>(tile.startTime + tile.duration));
    chords += tile.subType != TileType::Normal;
    held += tile.type == TileType::LongNote;
  }
  const double count = static_cast<double>(tiles.size());
  const double speed = song.speedModifier * (song.speedPerStar.empty() ? 1 : song.speedPerStar[0]);
  m.seconds = end / speed;
  m.tilesPerSecond = count / m.seconds;
  m.notesPerTile = static_cast<double>(tuneNotes) / count;
  m.chordShare = static_cast<double>(chords) / count;
  m.longShare = static_cast<double>(held) / count;
  m.difficulty = Difficulty(m);
  return m;
}

// The first sixteen tiles of each song, as the tune goes.
const std::map<std::string, std::string> kOpenings = {
    {"new_world_largo", "E4 G4 G4 E4 D4 C4 D4 E4 G4 E4 D4 E4 G4 G4 E4 D4"},
    {"amazing_grace", "G3 C4 E4 E4 D4 C4 A3 G3 G3 C4 E4 E4 D4 G4 E4 G4"},
    {"michael_row", "C4 E4 G4 E4 G4 A4 G4 E4 G4 A4 G4 E4 G4 G4 E4 F4"},
    {"when_the_saints", "C4 E4 F4 G4 C4 E4 F4 G4 C4 E4 F4 G4 E4 C4 E4 D4"},
    {"greensleeves", "A4 C5 D5 E5 E5 D5 B4 G4 B4 C5 A4 A4 A4 B4 G#4 E4"},
    {"o_come_all_ye_faithful", "G4 G4 D4 G4 A4 D4 B4 A4 B4 C5 B4 A4 G4 G4 F#4 E4"},
    {"row_your_boat", "C4 C4 C4 E4 E4 E4 G4 C5 G4 E4 C4 G4 E4 C4 C4 C4"},
    {"auld_lang_syne", "G3 C4 C4 E4 D4 D4 E4 C4 E4 G4 A4 A4 G4 E4 C4 D4"},
    {"london_bridge", "G4 G4 F4 E4 F4 G4 D4 E4 F4 E4 F4 G4 G4 G4 F4 E4"},
    {"scarborough_fair", "D4 D4 A4 A4 E4 E4 D4 A4 C5 D5 C5 A4 B4 G4 A4 D5"},
    {"mary_had_a_little_lamb", "E4 D4 C4 D4 E4 E4 E4 D4 D4 D4 E4 G4 G4 E4 D4 C4"},
    {"canon_in_d", "F#5 E5 D5 C#5 B4 A4 B4 C#5 D5 C#5 B4 A4 G4 F#4 G4 E4"},
    {"twinkle_twinkle", "C4 C4 G4 G4 A4 A4 G4 F4 F4 E4 E4 D4 D4 C4 G4 G4"},
    {"hot_cross_buns", "E4 D4 C4 E4 D4 C4 C4 C4 D4 D4 E4 D4 C4 E4 D4 C4"},
    {"jingle_bells", "G3 E4 D4 C4 G3 G3 G3 E4 D4 C4 A3 A3 F4 E4 D4 B3"},
    {"brahms_lullaby", "E4 E4 G4 E4 E4 G4 E4 G4 C5 B4 A4 A4 G4 D4 E4 F4"},
    {"silent_night", "G4 G4 E4 G4 G4 E4 D5 D5 B4 C5 C5 G4 A4 A4 C5 A4"},
    {"good_king_wenceslas", "G4 G4 G4 A4 G4 G4 D4 E4 D4 E4 F#4 G4 G4 G4 G4 G4"},
    {"oh_susanna", "C4 D4 E4 G4 G4 A4 G4 E4 C4 D4 E4 E4 D4 C4 D4 C4"},
    {"korobeiniki", "E5 B4 C5 D5 C5 B4 A4 A4 C5 E5 D5 C5 B4 C5 D5 E5"},
    {"frere_jacques", "C4 D4 E4 C4 C4 D4 E4 C4 E4 F4 G4 E4 F4 G4 G4 G4"},
    {"ode_to_joy", "E4 E4 F4 G4 G4 F4 E4 D4 C4 C4 D4 E4 E4 D4 E4 E4"},
    {"yankee_doodle", "C4 C4 D4 E4 C4 E4 D4 G3 C4 C4 D4 E4 C4 B3 C4 C4"},
    {"deck_the_halls", "G4 E4 D4 C4 D4 E4 C4 D4 F4 E4 C4 B3 C4 G4 E4 D4"},
    {"jolly_good_fellow", "C4 E4 E4 E4 D4 E4 F4 E4 E4 D4 D4 D4 C4 D4 E4 C4"},
    {"old_macdonald", "G4 G4 G4 D4 E4 E4 D4 B4 B4 A4 A4 G4 D4 G4 G4 G4"},
    {"joy_to_the_world", "C5 B4 G4 F4 E4 D4 C4 G4 A4 A4 B4 B4 C5 C5 C5 B4"},
    {"drunken_sailor", "A4 A4 A4 A4 A4 A4 A4 D4 F4 A4 G4 G4 G4 G4 G4 G4"},
    {"we_wish_you_a_merry_christmas", "G3 C4 C4 C4 A3 A3 A3 D4 D4 D4 B3 G3 G3 E4 E4 E4"},
    {"minuet_in_g", "D5 G4 B4 D5 G4 G4 E5 C5 E5 G5 G4 G4 C5 D5 B4 B4"},
    {"eine_kleine_nachtmusik", "G4 D4 G4 D4 G4 D4 G4 B4 D5 C5 A4 C5 A4 C5 A4 F#4"},
    {"morning_mood", "G4 E4 D4 C4 D4 E4 G4 E4 D4 C4 D4 E4 G4 E4 G4 A4"},
    {"bach_prelude_in_c", "G4 E5 C5 G4 E5 C5 A4 F5 D5 A4 F5 D5 G4 F5 D5 G4"},
    {"william_tell", "G4 G4 G4 G4 G4 G4 C5 D5 E5 C5 G4 G4 G4 G4 G4 G4"},
    {"skip_to_my_lou", "E4 C4 C4 C4 E4 G4 D4 B3 B3 B3 D4 F4 E4 C4 C4 C4"},
    {"can_can", "C4 D4 F4 E4 D4 G4 G4 G4 A4 E4 F4 D4 D4 D4 F4 E4"},
    {"mountain_king", "A3 B3 C4 D4 E4 C4 E4 D#4 B3 D#4 D4 A#3 D4 A3 B3 C4"},
    {"turkish_march", "B4 G#4 C5 D5 B4 E5 F5 D#5 B5 G#5 B5 G#5 C6 A5 B5 C6"},
    {"fur_elise", "E5 D#5 E5 D#5 E5 B4 D5 C5 A4 C4 E4 A4 B4 E4 G#4 B4"},
    {"chopsticks", "G4 G4 G4 G4 G4 G4 G4 G4 G4 G4 G4 G4 B4 B4 B4 B4"},
};

// Songs for small children may be as short as the rhyme; every other song plays a real section.
const std::set<std::string> kNurserySongs = {"twinkle_twinkle", "mary_had_a_little_lamb",
                                             "frere_jacques", "london_bridge", "row_your_boat"};
constexpr double kMinSeconds = 45;
constexpr double kMinNurserySeconds = 25;
// How far a song may fall below the one before it before the order reads as wrong.
constexpr double kDifficultyTolerance = 0.15;

class CatalogueContentTest : public ::testing::TestWithParam<SongDataModel> {};

TEST_P(CatalogueContentTest, PlaysItsTuneOverAQuieterAccompanimentWithoutClashes) {
  const SongDataModel& song = GetParam();
  const Voices voices = ReadVoices(song.storeID);
  ASSERT_FALSE(voices.tune.empty()) << "content/voices/" << song.storeID << ".mid";
  const Measure m = MeasureSong(song, voices.tune.size());

  auto opening = kOpenings.find(song.storeID);
  ASSERT_NE(opening, kOpenings.end()) << song.storeID << " has no opening in the table";
  std::istringstream expected(opening->second);
  std::string name;
  for (size_t tile = 0; expected >> name; ++tile) {
    ASSERT_LT(tile, m.tileKeys.size()) << song.storeID << " has too few tiles";
    EXPECT_EQ(KeyName(m.tileKeys[tile]), name) << song.storeID << ", tile " << tile + 1;
  }

  // A tune note held a beat or more a semitone (or an octave and a semitone) from an
  // accompaniment note sounds wrong.
  for (const Note& tune : voices.tune) {
    for (const Note& other : voices.accompaniment) {
      const uint32_t from = std::max(tune.tick, other.tick);
      const uint32_t to = std::min(tune.tick + tune.length, other.tick + other.length);
      const int apart = std::abs(tune.key - other.key) % 12;
      if (to > from && to - from >= voices.division * 15 / 16 && (apart == 1 || apart == 11)) {
        ADD_FAILURE() << song.storeID << ": " << KeyName(tune.key) << " against "
                      << KeyName(other.key) << " at beat " << tune.tick / voices.division + 1;
      }
    }
  }

  // The tile voice carries the song: the accompaniment about 6 dB under it.
  auto level = [](const std::vector<Note>& notes) {
    double sum = 0;
    for (const Note& note : notes) sum += note.velocity;
    return 20 * std::log10(sum / static_cast<double>(std::max<size_t>(1, notes.size())));
  };
  const double under = level(voices.tune) - level(voices.accompaniment);
  EXPECT_GE(under, 4.5) << song.storeID;
  EXPECT_LE(under, 8) << song.storeID;

  EXPECT_GE(m.seconds, kNurserySongs.contains(song.storeID) ? kMinNurserySeconds : kMinSeconds)
      << song.storeID;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueContentTest,
                         ::testing::ValuesIn(testing::ServedSongs()),
                         [](const ::testing::TestParamInfo<SongDataModel>& info) {
                           return info.param.storeID;
                         });

// Printed as a table, the measures show where a new song belongs.
TEST(CatalogueDifficultyTest, SongsGrowHarderAlongTheCatalogue) {
  const auto songs = testing::ServedSongs();
  ASSERT_GE(songs.size(), 40u);
  double previous = 0;
  std::cout
      << "song                              tiles/s notes/tile chords held  secs  difficulty\n";
  for (const SongDataModel& song : songs) {
    const Measure m = MeasureSong(song, ReadVoices(song.storeID).tune.size());
    std::cout << std::left << std::setw(34) << song.storeID << std::right << std::fixed
              << std::setprecision(2) << std::setw(7) << m.tilesPerSecond << std::setw(11)
              << m.notesPerTile << std::setw(7) << m.chordShare << std::setw(6) << m.longShare
              << std::setw(6) << std::setprecision(0) << m.seconds << std::setw(12)
              << std::setprecision(2) << m.difficulty << "\n";
    EXPECT_GE(m.difficulty, previous - kDifficultyTolerance) << song.storeID;
    // The catalogue's column, which the song rows show as a mark, is this measure.
    EXPECT_NEAR(song.difficulty, m.difficulty, 0.006)
        << song.storeID << ": set its difficulty in content/src/songs.csv";
    previous = std::max(previous, m.difficulty);
  }
}

}  // namespace
}  // namespace keystride
