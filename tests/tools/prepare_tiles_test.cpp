/*
 * Runs the prepare-tiles command on a song in which one track sounds and the other gives the
 * tiles. One test reads the printed JSON record; the other goes through unusable songs and
 * options, each of which must leave stdout empty and give one line with the reason on stderr.
 */
#include <gtest/gtest.h>

#include "platform/io/json_record.h"
#include "platform/io/storage.h"
#include "support/midi_writer.h"
#include "support/run_tool.h"
#include "support/test_world.h"

namespace keystride {
namespace {

using testing::RunTool;

// Track 1: a normal tile, then a long one; track 0 sounds both notes and a harmony.
std::string WriteSong(const std::filesystem::path& dir, int tracks = 2) {
  testing::MidiWriter writer(480);
  auto& playback = writer.AddTrack();
  playback.Tempo(0, 500000).NoteOn(0, 60, 100).NoteOn(0, 64, 100).NoteOff(480, 60);
  playback.NoteOff(480, 64).NoteOn(480, 62, 100).NoteOff(1440, 62);
  if (tracks > 1) {
    // At 480 ticks a tile the first note fills one tile and the second, from 480 to 1440, fills
    // two, which makes it the long one.
    writer.AddTrack().NoteOn(0, 60, 100).NoteOff(480, 60).NoteOn(480, 62, 100).NoteOff(1440, 62);
  }
  auto path = dir / "song.mid";
  Storage::WriteFileAtomic(path, writer.Build());
  return path.string();
}

TEST(PrepareTilesToolTest, PrintsTheTileCacheRecord) {
  testing::TestWorld world;
  auto result = RunTool({"prepare-tiles", WriteSong(world.dataDir()), "--tick-per-tile", "480",
                         "--store-id", "ode", "--version", "3"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  Json json = Json::parse(result.out);
  EXPECT_EQ(json["songDataModel"]["storeID"], "ode");
  EXPECT_EQ(json["songDataModel"]["version"], 3);
  EXPECT_EQ(json["BPM"], 0);
  const Json& tiles = json["titledata"];
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]["type"], 1);  // Normal
  // Notes 60 and 64 of track 0 both start with this tile, so it holds two although track 1 has
  // just one there.
  EXPECT_EQ(tiles[0]["notes"].size(), 2u);
  EXPECT_EQ(tiles[1]["type"], 7);  // LongNote
  EXPECT_EQ(tiles[1]["startTimeInTicks"], 480);
}

TEST(PrepareTilesToolTest, RefusesWhatTheGameCannotPlay) {
  testing::TestWorld world;
  auto song = WriteSong(world.dataDir());
  // The file name is fixed, so the one-track song needs a folder of its own or it would replace
  // the other.
  auto oneTrack = WriteSong(world.dataDir() / "one", 1);
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // A missing --tick-per-tile and one of 0 are told apart: the first error names the option, the
  // second the tickPerTile value.
  const Case cases[] = {
      {{"prepare-tiles", oneTrack, "--tick-per-tile", "480"}, "no note track"},
      {{"prepare-tiles", song}, "--tick-per-tile"},
      {{"prepare-tiles", song, "--tick-per-tile", "0"}, "tickPerTile"},
      {{"prepare-tiles", song, "--tick-per-tile", "480", "--store-id", "../x"}, "--store-id"},
      {{"prepare-tiles", "/nonexistent.mid", "--tick-per-tile", "480"}, "cannot read"},
  };
  for (const Case& c : cases) {
    auto result = RunTool(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.reason;
    EXPECT_TRUE(result.out.empty()) << c.reason;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

}  // namespace
}  // namespace keystride
