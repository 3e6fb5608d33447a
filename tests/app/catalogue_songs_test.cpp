#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board_bot.h"
#include "core/game_manager.h"
#include "gameplay/board_scene.h"
#include "gameplay/counter.h"
#include "gameplay/keystride_game_play.h"
#include "platform/io/storage.h"
#include "song/midi_player.h"
#include "song/save_binary_song_data_system.h"
#include "support/catalogue_rows.h"
#include "support/run_tool.h"
#include "support/test_world.h"

namespace keystride {

// Test names and failures show the song by its store ID.
void PrintTo(const SongDataModel& song, std::ostream* out) {
  *out << song.storeID;
}

namespace {

namespace fs = std::filesystem;

// Every song the content server offers; the shipped catalogue is the bundled part of it.
bool IsBundled(const std::string& storeID) {
  for (const SongDataModel& song :
       testing::CatalogueRows(testing::SourceDir() / "resources" / "store.csv")) {
    if (song.storeID == storeID) return true;
  }
  return false;
}

TEST(CatalogueTest, TheShippedCatalogueIsTheBundledPartOfTheServedOne) {
  const auto served = testing::ServedSongs();
  const auto shipped = testing::CatalogueRows(testing::SourceDir() / "resources" / "store.csv");
  EXPECT_GE(shipped.size(), 20u);
  EXPECT_GT(served.size(), shipped.size());  // some songs come only from the server
  int free = 0, bought = 0, hot = 0, fresh = 0;
  for (const SongDataModel& song : shipped) {
    free += song.starsToUnlock == 0;
    bought += song.starsToUnlock < 0;
    hot += song.type == SongItemType::Hot;
    fresh += song.type == SongItemType::New;
    EXPECT_GT(song.pricePrimary, song.starsToUnlock == 0 ? -1 : 0) << song.storeID;
    EXPECT_GE(song.speedPerStar.size(), 5u) << song.storeID;
    EXPECT_EQ(song.songURL, "/songs/" + song.storeID + ".mid");
  }
  EXPECT_GE(free, 2);
  EXPECT_GE(bought, 2);
  EXPECT_GE(hot, 1);
  EXPECT_GE(fresh, 1);
  // Each star threshold can be reached with the songs unlocked before it.
  int stars = 0;
  for (const SongDataModel& song : shipped) {
    if (song.starsToUnlock < 0) continue;
    EXPECT_LE(song.starsToUnlock, stars) << song.storeID;
    stars += 3;
  }
}

TEST(CatalogueTest, TheHomeScreensBackgroundSongIsOneOfTheSongs) {
  testing::TestWorld world;
  auto background =
      world.engine().Service<Storage>().ReadResource(MidiPlayer::Instance().backgroundMidiFile);
  ASSERT_TRUE(background);
  const auto songs = testing::ServedSongs();
  EXPECT_TRUE(std::any_of(songs.begin(), songs.end(), [&](const SongDataModel& song) {
    return Storage::ReadFile(testing::SourceDir() / "content" / "songs" /
                             (song.storeID + ".mid")) == background;
  }));
}

class CatalogueSongTest : public ::testing::TestWithParam<SongDataModel> {};

// The song's file extracts and prepares into tiles (for a bundled song, exactly its ready-made
// resource), and the headless bot plays it, at the catalogue's settings, to three stars.
TEST_P(CatalogueSongTest, ExtractsPreparesAndIsPlayedToThreeStars) {
  const SongDataModel& song = GetParam();
  const fs::path file = testing::SourceDir() / "content" / "songs" / (song.storeID + ".mid");
  if (IsBundled(song.storeID)) {
    testing::ToolResult run =
        testing::RunTool({"prepare-tiles", file.string(), "--catalogue",
                          (testing::SourceDir() / "resources" / "store.csv").string(), "--store-id",
                          song.storeID, "--resource"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto resource =
        Storage::ReadFile(testing::SourceDir() / "resources" / "songs" / (song.storeID + ".json"));
    ASSERT_TRUE(resource);
    EXPECT_EQ(run.out, std::string(resource->begin(), resource->end()))
        << "resources/songs/" << song.storeID << ".json is stale: run scripts/make-songs";
  }

  testing::TestWorld world;
  Engine& engine = world.engine();
  if (IsBundled(song.storeID)) {
    auto tiles = SaveBinarySongDataSystem::LoadTileDataFromResource(song.storeID);
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->songDataModel->version, song.version);
    EXPECT_GT(tiles->BPM, 0);
  }
  std::string error;
  BoardScene* board =
      BoardScene::Install(engine, {file, song.tickPerTile, song.speedModifier, song.maxBPM}, error);
  ASSERT_TRUE(board) << error;
  // The install options carry no star speeds, so they are set on the level before the first frame
  // is played.
  board->run().currentLevelData->songData->speedPerStar = song.speedPerStar;
  const auto& level = *board->run().currentLevelData;
  float seconds = 0;
  for (const NoteData& note : level.playbackData) {
    // Takes the latest end, not the last note's: a note at 10 s lasting 4 s ends at 14, after one
    // at 12 s lasting 1 s.
    seconds = std::max(seconds, note.timeAppear + note.duration);
  }
  // Three stars come at the end of the song; a little more shows the repeat plays too.
  auto& bot = engine.SetService<BoardBot>(
      std::make_unique<BoardBot>(engine, board, BoardBot::Plan{}, seconds * 1.25 + 5));
  // A song ending at 40 s gives the bot 40 * 1.25 + 5 = 55 s. The cap of 36,000 steps makes a bot
  // that does not finish fail the next check instead of hanging the test.
  for (int frame = 0; frame < 60 * 600 && !bot.finished(); ++frame) world.Step();
  ASSERT_TRUE(bot.finished());
  EXPECT_EQ(board->gameOvers(), 0);
  EXPECT_GE(Counter::GetQuantity(Counter::KeyStar), 3);
  EXPECT_GT(board->run().GetTotalTitles(), 10);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueSongTest, ::testing::ValuesIn(testing::ServedSongs()),
                         [](const ::testing::TestParamInfo<SongDataModel>& info) {
                           return info.param.storeID;
                         });

}  // namespace
}  // namespace keystride
