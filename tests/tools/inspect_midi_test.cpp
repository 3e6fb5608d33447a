/*
 * Runs the inspect-midi command on small files written to a world's folder. Good input must give
 * one JSON object on stdout and nothing on stderr; input it cannot use must give exit code 1, one
 * line on stderr and an empty stdout.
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
using testing::ToolResult;

TEST(InspectMidiTest, PrintsTheExtractionOfEveryTrackAsOneJsonObject) {
  testing::TestWorld world;
  testing::MidiWriter writer(240);
  writer.AddTrack().TimeSignature(0, 6, 3).Tempo(0, 500000).NoteOn(0, 60, 127).NoteOff(240, 60);
  writer.AddTrack().NoteOn(120, 72, 0x40).NoteOn(120, 74, 1).NoteOff(360, 74).NoteOff(480, 72);
  auto song = world.dataDir() / "song.mid";
  ASSERT_TRUE(Storage::WriteFileAtomic(song, writer.Build()));

  ToolResult run = RunTool({"inspect-midi", song.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Json json = Json::parse(run.out);
  EXPECT_EQ(json["songName"], "");
  // 500000 microseconds a quarter note is 120 quarters a minute, or 240 when counted in the
  // eighths of the 6/8 signature.
  EXPECT_EQ(json["beatsPerMinute"], 240);
  EXPECT_EQ(json["deltaTickPerQuarterNote"], 240);
  EXPECT_EQ(json["denominator"], 3);
  EXPECT_EQ(json["delay"], 0);
  EXPECT_EQ(json["notesData"]["0"].size(), 1u);
  const Json& second = json["notesData"]["1"];
  ASSERT_EQ(second.size(), 2u);
  // Both notes start at tick 120, but 74 ends first, at 360 against 480, and comes first in the
  // list.
  EXPECT_EQ(second[0]["nodeID"], 74);
  EXPECT_EQ(second[1]["nodeID"], 72);
  EXPECT_EQ(second[1]["tickAppear"], 120);
  EXPECT_EQ(second[1]["durationInTick"], 360);
  // 120 ticks are half a quarter note of 0.5 s; the tempo stands in track 0 and holds for this
  // track too.
  EXPECT_EQ(second[1]["timeAppear"], 0.25);
  EXPECT_NEAR(second[1]["duration"].get<double>(), 0.75, 1e-6);
}

TEST(InspectMidiTest, AFileItCannotUseGivesOneLineOnStderrAndNothingOnStdout) {
  testing::TestWorld world;
  auto damaged = world.dataDir() / "damaged.mid";
  // Just a header that announces one track, with a division of 0.
  testing::MidiBytes bytes = testing::MidiHeader(1, 1, 0);
  ASSERT_TRUE(Storage::WriteFileAtomic(damaged, bytes));
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const Case cases[] = {
      {{"inspect-midi", damaged.string()}, "time division is 0"},
      {{"inspect-midi", (world.dataDir() / "missing.mid").string()}, "cannot read"},
      {{"inspect-midi"}, "needs exactly one FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ToolResult run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    // The first newline is also the last character, so there is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
  }
}

TEST(InspectMidiTest, HelpDescribesTheCommand) {
  ToolResult run = RunTool({"inspect-midi", "--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("inspect-midi FILE"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace keystride
