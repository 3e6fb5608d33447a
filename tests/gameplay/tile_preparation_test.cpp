/*
 * Checks how a song's notes become the run's tile list, and how that list is cached and accepted.
 * The fixture's Prepare hands over a level, starts PrepareTileData and steps the world until one
 * of the callbacks reports, because freshly built tiles complete only on a later frame. Tests then
 * compare the tiles' types, timing and the playback notes they carry. Others write cache records
 * or pass ready-made ones to show when those replace preparation, and the last ones call the note
 * collector and TilePreparer without the fixture.
 */
#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gameplay/keystride_game_play.h"
#include "platform/core/game_object.h"
#include "song/save_binary_song_data_system.h"
#include "song/tile_preparer.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// At this rate 480 ticks, the usual tile here, last 0.6 s.
constexpr float kSecondsPerTick = 0.00125f;

NoteData Note(int32_t tick, int32_t ticks, int32_t key = 60) {
  NoteData note;
  note.tickAppear = tick;
  note.timeAppear = static_cast<float>(tick) * kSecondsPerTick;
  note.durationInTick = ticks;
  note.duration = static_cast<float>(ticks) * kSecondsPerTick;
  note.nodeID = key;
  note.volume = 0.5f;
  return note;
}

// Single notes of one tile each, back to back from tick 0.
std::vector<NoteData> Singles(int count, int32_t ticks = 480) {
  std::vector<NoteData> notes;
  for (int i = 0; i < count; ++i) notes.push_back(Note(i * ticks, ticks));
  return notes;
}

// Each level is a song of its own, with its own cache file, unless `storeID` is given.
std::shared_ptr<LevelDataModel> MakeLevel(std::vector<NoteData> notes,
                                          std::vector<NoteData> playback, int32_t tickPerTile = 480,
                                          int32_t version = 1, std::string storeID = "") {
  // Preparing a level stores its tiles under storeID, and a stored list of the same version is
  // loaded instead of being rebuilt. A new name for each level keeps one case from getting the
  // tiles of an earlier one.
  static int songs = 0;
  auto level = std::make_shared<LevelDataModel>();
  level->songData = std::make_shared<SongDataModel>();
  level->songData->storeID = storeID.empty() ? "song" + std::to_string(++songs) : storeID;
  level->songData->tickPerTile = tickPerTile;
  level->songData->version = version;
  level->noteData = std::move(notes);
  level->playbackData = std::move(playback);
  level->denominator = 2;
  return level;
}

// The playback track repeating the note track, as most songs have it.
std::shared_ptr<LevelDataModel> MakeLevel(std::vector<NoteData> notes) {
  // The copy must be taken before `notes` is moved from below.
  std::vector<NoteData> playback = notes;
  return MakeLevel(std::move(notes), std::move(playback));
}

std::vector<int32_t> Ticks(std::span<const NoteData> notes) {
  std::vector<int32_t> ticks;
  for (const NoteData& note : notes) ticks.push_back(note.tickAppear);
  return ticks;
}

std::vector<TileType> SubTypes(const TileList& tiles) {
  std::vector<TileType> types;
  for (const TileData& tile : tiles) types.push_back(tile.subType);
  return types;
}

class TilePreparationTest : public ::testing::Test {
 protected:
  // Hands the level over, prepares its tiles and waits for completion, or for the failure of
  // a song that makes no tile.
  const TileList& Prepare(std::shared_ptr<LevelDataModel> level, bool tiles = true) {
    gamePlay.SetLevelData(std::move(level));
    bool done = false;
    std::string failure;
    gamePlay.PrepareTileData(
        nullptr, [&] { done = true; }, [&](const std::string& error) { failure = error; });
    EXPECT_TRUE(world.StepUntil([&] { return done || !failure.empty(); }, 2));
    EXPECT_EQ(done, tiles) << failure;
    // This refers to the live list, so the next Prepare changes what an earlier result shows.
    return gamePlay.listTilesData;
  }

  // Declared before gamePlay, whose initialiser needs the engine; members are built in this order.
  testing::TestWorld world;
  KeystrideGamePlay& gamePlay =
      world.engine().CreateGameObject("GamePlay").AddComponent<KeystrideGamePlay>();
};

TEST_F(TilePreparationTest, NoteLengthDecidesBetweenNoTileNormalAndLong) {
  struct Case {
    NoteData note;
    std::optional<TileType> type;
  };
  // With 480 ticks a tile the accepted range is 420 to 540, 60 either side, both ends included:
  // 419 makes no tile, 540 a normal one, 541 a long one.
  const Case cases[] = {
      {Note(0, 419), std::nullopt},     {Note(0, 420), TileType::Normal},
      {Note(0, 540), TileType::Normal}, {Note(0, 541), TileType::LongNote},
      {Note(-10, 480), std::nullopt},  // a window before the song's start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.note.durationInTick) + " ticks at " +
                 std::to_string(c.note.tickAppear));
    const auto& tiles = Prepare(MakeLevel({c.note}), c.type.has_value());
    EXPECT_EQ(gamePlay.minTickPerTile, 420);
    EXPECT_EQ(gamePlay.maxTickPerTile, 540);
    ASSERT_EQ(tiles.size(), c.type ? 1u : 0u);
    if (c.type) {
      EXPECT_EQ(tiles[0].type, *c.type);
    }
  }
}

// A (one tile), the two-note chord B1 B2 (two tiles splitting B's length), C (a long tile at
// the end of the song). The playback track is denser than the note track.
TEST_F(TilePreparationTest, TilesOfSingleNotesChordsAndLongNotesCarryTheirPlaybackNotes) {
  std::vector<NoteData> notes = {Note(0, 480), Note(480, 480, 62), Note(480, 480, 64),
                                 Note(960, 960)};
  // Expected windows, start included and end not: A takes 0 to 480, the chord halves 480 to 720
  // and 720 to 960, C 960 to 1920. The note at 1920 lies on C's end, so no tile takes it.
  std::vector<NoteData> playback = {Note(0, 240),    Note(240, 240), Note(480, 240),
                                    Note(480, 240),  Note(720, 240), Note(960, 480),
                                    Note(1440, 480), Note(1920, 100)};
  const auto& tiles = Prepare(MakeLevel(notes, playback));
  ASSERT_EQ(tiles.size(), 4u);

  EXPECT_EQ(tiles[0].type, TileType::Normal);
  EXPECT_EQ(tiles[0].subType, TileType::Normal);
  EXPECT_EQ(Ticks(tiles[0].notes), (std::vector<int32_t>{0, 240}));

  // B from index 1 (odd) takes the second half and sounds half of B1's duration late.
  EXPECT_EQ(tiles[1].subType, TileType::Dual);
  EXPECT_FLOAT_EQ(tiles[1].soundDelay, notes[1].duration * 0.5f);
  EXPECT_EQ(Ticks(tiles[1].notes), (std::vector<int32_t>{720}));
  EXPECT_EQ(tiles[2].subType, TileType::Dual);
  EXPECT_EQ(tiles[2].soundDelay, 0);
  EXPECT_EQ(Ticks(tiles[2].notes), (std::vector<int32_t>{480, 480}));
  // Only the sound is split between the halves. Both tiles keep the chord's full start and length,
  // so each still begins at 480 and lasts 480 ticks.
  for (const TileData* b : {&tiles[1], &tiles[2]}) {
    EXPECT_EQ(b->type, TileType::Normal);
    EXPECT_EQ(b->startTime, notes[1].timeAppear);
    EXPECT_EQ(b->startTimeInTicks, 480);
    EXPECT_EQ(b->durationInTicks, 480);
    EXPECT_EQ(b->duration, notes[1].duration);
  }

  // The last tile collects up to the end of its own note.
  EXPECT_EQ(tiles[3].type, TileType::LongNote);
  EXPECT_EQ(tiles[3].subType, TileType::Normal);
  EXPECT_EQ(Ticks(tiles[3].notes), (std::vector<int32_t>{960, 1440}));
  EXPECT_EQ(tiles[3].notes[0].volume, 0.5f);
  EXPECT_EQ(tiles[3].score, 0);
}

TEST_F(TilePreparationTest, PlaybackInASilenceSoundsWithTheTileBeforeIt) {
  // The first note ends at 480 but its window runs to the next tile at 1440, so the playback note
  // at 960 falls to it.
  std::vector<NoteData> notes = {Note(0, 480), Note(1440, 480)};
  std::vector<NoteData> playback = {Note(0, 480), Note(960, 240), Note(1440, 480)};
  const auto& tiles = Prepare(MakeLevel(notes, playback));
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(Ticks(tiles[0].notes), (std::vector<int32_t>{0, 960}));
  EXPECT_EQ(tiles[0].duration, notes[0].duration);  // the silence stays a gap on the board
  EXPECT_EQ(tiles[1].startTime, notes[1].timeAppear);
}

TEST_F(TilePreparationTest, TheHalfOfATwoNoteChordThatComesFirstFollowsItsIndexParity) {
  // With 10 notes before it the chord's first tile has index 10, even, and takes the first half;
  // with 11 it is odd and the two tiles swap roles.
  for (int before : {10, 11}) {
    SCOPED_TRACE(before);
    std::vector<NoteData> notes = Singles(before);
    const int32_t tick = before * 480;
    notes.push_back(Note(tick, 480, 62));
    notes.push_back(Note(tick, 480, 64));
    notes.push_back(Note(tick + 480, 480));
    const auto& tiles = Prepare(MakeLevel(notes));
    ASSERT_EQ(tiles.size(), static_cast<size_t>(before + 3));
    const TileData& first = tiles[before];
    const TileData& second = tiles[before + 1];
    const TileData& firstHalf = before % 2 == 0 ? first : second;
    const TileData& secondHalf = before % 2 == 0 ? second : first;
    EXPECT_EQ(firstHalf.soundDelay, 0);
    // The playback repeats the note track, so both chord notes start at `tick` and land in the
    // first half's window of 240 ticks.
    EXPECT_EQ(Ticks(firstHalf.notes), (std::vector<int32_t>{tick, tick}));
    EXPECT_FLOAT_EQ(secondHalf.soundDelay, 0.5f * 480 * kSecondsPerTick);
    EXPECT_TRUE(secondHalf.notes.empty());  // nothing sounds from halfway to the next note
  }
}

TEST_F(TilePreparationTest, ThreeNoteChordsGiveOneBigTileAfterTheSecondTileAndBiggerNone) {
  auto chord = [](int32_t tick, int size) {
    std::vector<NoteData> notes;
    for (int i = 0; i < size; ++i) notes.push_back(Note(tick, 480, 60 + i));
    return notes;
  };
  auto join = [](std::vector<std::vector<NoteData>> parts) {
    std::vector<NoteData> notes;
    for (auto& part : parts) notes.insert(notes.end(), part.begin(), part.end());
    return notes;
  };
  struct Case {
    const char* name;
    std::vector<NoteData> notes;
    std::vector<TileType> subTypes;
  };
  // A dropped chord leaves only its neighbours in the list: three notes at the start or as the
  // second group give no tile, and four give none even after two tiles.
  const Case cases[] = {
      {"three at the start", join({chord(0, 3), {Note(480, 480)}}), {TileType::Normal}},
      {"three as the second group",
       join({{Note(0, 480)}, chord(480, 3), {Note(960, 480)}}),
       {TileType::Normal, TileType::Normal}},
      {"three after two tiles",
       join({Singles(2), chord(960, 3), {Note(1440, 480)}}),
       {TileType::Normal, TileType::Normal, TileType::Big, TileType::Normal}},
      {"four",
       join({Singles(2), chord(960, 4), {Note(1440, 480)}}),
       {TileType::Normal, TileType::Normal, TileType::Normal}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& tiles = Prepare(MakeLevel(c.notes));
    EXPECT_EQ(SubTypes(tiles), c.subTypes);
  }
  // Prepared again because the loop left the list of the last case in place.
  const auto& tiles = Prepare(MakeLevel(cases[2].notes));
  EXPECT_EQ(tiles[2].startTimeInTicks, 960);
  EXPECT_EQ(Ticks(tiles[2].notes), (std::vector<int32_t>{960, 960, 960}));
}

// Crafted files put notes near the end of the tick range; the windows must not wrap (the
// sanitizer build checks the arithmetic).
TEST_F(TilePreparationTest, NotesAtTheEndOfTheTickRangeMakeTilesThatEndThere) {
  // `last` is 2147483547, so adding the length of 2000, or half of it for a chord tile, goes well
  // past the largest int32_t, only 100 away. A wrapped start would show as a negative tick.
  const int32_t last = std::numeric_limits<int32_t>::max() - 100;
  const std::vector<NoteData> notes = {Note(last - 480, 480), Note(last, 2000), Note(last, 2000)};
  const auto& tiles = Prepare(MakeLevel(notes));
  ASSERT_FALSE(tiles.empty());
  for (const TileData& tile : tiles) EXPECT_GE(tile.startTimeInTicks, 0);
}

TEST_F(TilePreparationTest, CompletionComesAFrameAfterTheListIsReady) {
  gamePlay.SetLevelData(MakeLevel({Note(0, 480)}));
  gamePlay.listTilesData.emplace_back();  // tiles of a song prepared before
  gamePlay.listTilesData.emplace_back();
  int completions = 0;
  int reports = 0;
  gamePlay.PrepareTileData([&](float) { ++reports; }, [&] { ++completions; }, nullptr);
  const std::string storeID = gamePlay.currentLevelData->songData->storeID;
  // The old entries are gone and the new list is in place as soon as the call returns; only the
  // completion callback waits for the next frame.
  EXPECT_EQ(gamePlay.listTilesData.size(), 1u);  // the song's own list
  EXPECT_EQ(completions, 0);
  world.Step();
  EXPECT_EQ(completions, 1);
  world.Step(3);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(reports, 0);  // a short song needs no pause
  EXPECT_TRUE(SaveBinarySongDataSystem::IsTileDataExist(storeID));
}

TEST_F(TilePreparationTest, TheCacheIsReusedAtTheSongsVersionAndOtherwiseRewritten) {
  // The record holds five blank tiles while the level's own notes make two, so the size of the
  // list tells which source was used.
  auto cache = [](int32_t version) {
    SongTileData record;
    record.songDataModel = std::make_shared<SongDataModel>();
    record.songDataModel->version = version;
    record.songDataModel->tickPerTile = 480;
    for (int i = 0; i < 5; ++i) record.titledata.emplace_back();
    EXPECT_TRUE(SaveBinarySongDataSystem::SaveTileData(record, "cached"));
  };
  bool done = false;
  auto onComplete = [&] { done = true; };

  cache(4);
  gamePlay.SetLevelData(MakeLevel(Singles(2), Singles(2), 480, 4, "cached"));
  gamePlay.PrepareTileData(nullptr, onComplete, nullptr);
  EXPECT_TRUE(done);  // at once, without a frame
  EXPECT_EQ(gamePlay.listTilesData.size(), 5u);

  // The stored version 3 differs from the level's 4, so the tiles are built again and the file is
  // replaced, now with version 4 and two tiles.
  cache(3);
  done = false;
  gamePlay.PrepareTileData(nullptr, onComplete, nullptr);
  EXPECT_TRUE(world.StepUntil([&] { return done; }, 2));
  EXPECT_EQ(gamePlay.listTilesData.size(), 2u);
  auto stored = SaveBinarySongDataSystem::LoadTileData("cached");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->songDataModel->version, 4);
  EXPECT_EQ(stored->titledata.size(), 2u);
}

TEST_F(TilePreparationTest, WithoutALevelOrWithTickPerTileNotPositiveNothingIsPrepared) {
  for (std::optional<int32_t> tickPerTile :
       std::vector<std::optional<int32_t>>{std::nullopt, 0, -96}) {
    SCOPED_TRACE(tickPerTile ? std::to_string(*tickPerTile) : "no level");
    // A new world for each case, since the first one needs a GamePlay that was never given a
    // level. It hides the fixture's member of that name.
    testing::TestWorld world;
    auto& gamePlay = world.engine().CreateGameObject("GamePlay").AddComponent<KeystrideGamePlay>();
    if (tickPerTile)
      gamePlay.SetLevelData(MakeLevel(Singles(4), Singles(4), *tickPerTile, 1, "bad"));
    // A leftover tile shows that the refusal empties the list as well as reporting.
    gamePlay.listTilesData.emplace_back();
    std::vector<std::string> errors;
    bool completed = false;
    gamePlay.PrepareTileData(
        nullptr, [&] { completed = true; },
        [&](const std::string& error) { errors.push_back(error); });
    world.Step(2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(tickPerTile ? "tickPerTile" : "no level"), std::string::npos);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(gamePlay.listTilesData.empty());
    EXPECT_FALSE(SaveBinarySongDataSystem::IsTileDataExist("bad"));
  }
}

TEST_F(TilePreparationTest, ALevelWithoutASongOrReadyMadeTilesWithoutATileLengthAreRefused) {
  std::vector<std::string> errors;
  auto onError = [&](const std::string& error) { errors.push_back(error); };
  // First no level at all, then a level whose songData is unset. A valid level and a tile go in
  // before each, so a refusal must also drop what was installed.
  for (auto level : {std::shared_ptr<LevelDataModel>(), std::make_shared<LevelDataModel>()}) {
    gamePlay.SetLevelData(MakeLevel(Singles(2)));
    gamePlay.listTilesData.emplace_back();
    gamePlay.SetLevelData(level, onError);
    EXPECT_EQ(gamePlay.CachedLevelData(), nullptr);
    EXPECT_TRUE(gamePlay.listTilesData.empty());
  }
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("no song record"), std::string::npos);

  errors.clear();
  gamePlay.SetLevelData(MakeLevel(Singles(2)), onError);
  for (int32_t ticks : {0, -96}) {
    SongTileData record;
    record.songDataModel = std::make_shared<SongDataModel>();
    // This matches the level's version, so the tile length is the only reason to refuse the
    // record.
    record.songDataModel->version = 1;
    record.songDataModel->tickPerTile = ticks;
    record.titledata.emplace_back();
    gamePlay.SetTilesData(record, onError);
  }
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("tickPerTile"), std::string::npos);
  EXPECT_TRUE(gamePlay.listTilesData.empty());
  EXPECT_EQ(gamePlay.ticksPerTile, 480);
}

TEST_F(TilePreparationTest, SetTilesDataInstallsOnlyARecordOfTheLevelsVersion) {
  gamePlay.SetLevelData(MakeLevel(Singles(2)));
  auto record = [](std::optional<int32_t> version) {
    SongTileData tiles;
    if (version) {
      tiles.songDataModel = std::make_shared<SongDataModel>();
      tiles.songDataModel->version = *version;
      tiles.songDataModel->tickPerTile = 240;
    }
    for (int i = 0; i < 3; ++i) tiles.titledata.emplace_back();
    tiles.BPM = 90;
    tiles.tickPerQuarterNote = 480;
    tiles.denominator = 3;
    return tiles;
  };
  // A missing record, one of another version and one without a song model are ignored, leaving
  // tile length and tempo untouched.
  gamePlay.SetTilesData(std::nullopt);
  gamePlay.SetTilesData(record(2));
  gamePlay.SetTilesData(record(std::nullopt));
  EXPECT_TRUE(gamePlay.listTilesData.empty());
  EXPECT_EQ(gamePlay.ticksPerTile, 480);
  EXPECT_EQ(gamePlay.currentLevelData->BPM, 0);

  // The matching record brings its own timing along: the run's 480 ticks a tile become 240, and
  // the denominator is set on both the level and the run.
  gamePlay.SetTilesData(record(1));
  EXPECT_EQ(gamePlay.listTilesData.size(), 3u);
  EXPECT_EQ(gamePlay.ticksPerTile, 240);
  EXPECT_EQ(gamePlay.currentLevelData->BPM, 90);
  EXPECT_EQ(gamePlay.currentLevelData->tickPerQuarterNote, 480);
  EXPECT_EQ(gamePlay.currentLevelData->denominator, 3);
  EXPECT_EQ(gamePlay.denominator, 3);
}

TEST(AddConcurrentMidiDataByTickTest, CollectsTheWindowFromTheSearchIndex) {
  const std::vector<NoteData> playback = {Note(0, 1), Note(100, 1), Note(100, 1), Note(200, 1),
                                          Note(300, 1)};
  struct Case {
    const char* name;
    int32_t tickAppear, tickEnd, startSearchIndex;
    std::vector<int32_t> ticks;
    int32_t result;
  };
  // The window includes its start and excludes its end. The result is the index where the next
  // search begins: for 100 to 300 it is 4, the note at 300 being left for a later window. -1 means
  // the playback ran out, and a window of no length still takes the notes exactly at its start.
  const Case cases[] = {
      {"window", 100, 300, 0, {100, 100, 200}, 4},
      {"empty window keeps its start", 100, 100, 0, {100, 100}, 3},
      {"exhausted", 250, 1000, 0, {300}, -1},
      {"notes before the index are missed", 0, 300, 2, {100, 200}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TileList tiles;
    tiles.emplace_back();
    EXPECT_EQ(KeystrideGamePlay::AddConcurrentMidiDataByTick(tiles, playback, c.tickAppear,
                                                             c.tickEnd, c.startSearchIndex),
              c.result);
    EXPECT_EQ(Ticks(tiles[0].notes), c.ticks);
  }
  TileList tiles;
  tiles.emplace_back();
  // An empty playback returns 0 here, not the -1 of a list that ran out.
  EXPECT_EQ(KeystrideGamePlay::AddConcurrentMidiDataByTick(tiles, {}, 0, 100, 0), 0);
  // A note before the window between two in it is passed over, not taken.
  const std::vector<NoteData> unordered = {Note(100, 1), Note(50, 1), Note(150, 1), Note(200, 1)};
  EXPECT_EQ(KeystrideGamePlay::AddConcurrentMidiDataByTick(tiles, unordered, 100, 200, 0), 3);
  EXPECT_EQ(Ticks(tiles[0].notes), (std::vector<int32_t>{100, 150}));
}

// Every reading of this clock costs a quarter of a second, as if the groups between two
// readings took that long.
class BusyClock : public Clock {
 public:
  // Reading moves the time on, so now_ is mutable; quarters are exact in binary, so comparing with
  // the budget involves no rounding.
  double Now() const override { return now_ += 0.25; }
  int64_t UtcMillis() const override { return 0; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  mutable double now_ = 0;
};

TEST(TilePreparerTest, PausesWhenTheBudgetIsSpentAndAlwaysAdvancesAfterAPause) {
  constexpr int kReading = static_cast<int>(TilePreparer::GROUPS_PER_CLOCK_READING);
  // Ten blocks of groups with one clock reading to a block, so a block is a tenth of the progress.
  const std::vector<NoteData> notes = Singles(10 * kReading);
  BusyClock clock;
  TilePreparer sliced(notes, notes, 420, 540);
  std::vector<float> progress;
  while (!sliced.Run(clock, 1.0)) {
    progress.push_back(sliced.Progress());
    if (progress.size() == 1) clock.Advance(5);  // one frame far longer than the budget
  }
  // The first pause comes after four blocks of 0.25 s. The 5 s jump spends the next budget
  // beforehand, yet one block still runs, giving 0.5 and not a standstill. Four more blocks then
  // reach 0.9, and the last call finishes.
  EXPECT_EQ(progress, (std::vector<float>{0.4f, 0.5f, 0.9f}));

  TilePreparer whole(notes, notes, 420, 540);
  whole.RunToEnd();
  // Pausing must not affect the result, so the sliced list has to match one built in a single go.
  EXPECT_EQ(Json(sliced.TakeTiles()).dump(), Json(whole.TakeTiles()).dump());
}

}  // namespace
}  // namespace keystride
