// Mistakes on keystride-tool's command line: each is one line on stderr, exit 1, nothing written.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/io/storage.h"
#include "support/midi_writer.h"
#include "support/run_tool.h"
#include "support/test_world.h"

namespace keystride::testing {
namespace {

namespace fs = std::filesystem;

TEST(ToolErrorsTest, EachMistakeIsOneLineAndWritesNothing) {
  TempDir dir;
  const std::string song = (SourceDir() / "content/songs/ode_to_joy.mid").string();
  // A note past an hour at 120 beats a minute and 480 ticks a beat.
  MidiWriter late(480);
  // 3,600,000 ticks / 480 = 7500 beats, and at half a second each the last note starts at 3750
  // seconds, beyond the 3600 of an hour.
  late.AddTrack()
      .Tempo(0, 500000)
      .NoteOn(0, 60, 90)
      .NoteOn(3'600'000, 62, 90)
      .NoteOff(3'600'480, 62);
  const fs::path lateSong = dir.path() / "late.mid";
  ASSERT_TRUE(Storage::WriteFileAtomic(lateSong, late.Build()));
  const std::string wav = (dir.path() / "out.wav").string();
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Apart from its one mistake each command is meant to be usable, so the message has to name that
  // mistake. --out is refused for inspect-midi although other commands take it, so options are
  // checked per command. /dev/full exists but is a device, which sets it apart from the folder
  // case at the end.
  const Case cases[] = {
      {{"prepare-tiles", song, "--tick-per-tile", "480", "--bogus"}, "unknown option --bogus"},
      {{"inspect-midi", song, "--out", wav}, "unknown option --out"},
      {{"render-audio", song, "--out", "/nonexistent/out.wav"},
       "the folder /nonexistent does not exist"},
      {{"render-audio", lateSong.string(), "--out", wav}, "lasts past an hour"},
      {{"--resources", "/nonexistent", "inspect-midi", song},
       "keystride-tool: --resources: /nonexistent is not a folder"},
      {{"import-midi", song, "--out", "/dev/full"},
       "--out: /dev/full is not a regular file, so it is not replaced"},
      {{"import-midi", song, "--out", dir.path().string()}, "is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.error);
    ToolResult result = RunTool(c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.out.empty());
    // The cases that name `wav` must not create it, not even as an empty or partial file.
    EXPECT_FALSE(fs::exists(wav));
  }
}

TEST(ToolErrorsTest, AnOutputThatIsALinkWritesTheFileItLeadsToAndKeepsTheLink) {
  TempDir dir;
  const fs::path file = dir.path() / "song.mid", link = dir.path() / "link.mid";
  ASSERT_TRUE(Storage::WriteFileAtomic(file, "old"));
  // Renaming a finished file onto the link's own path would replace the link, so the tool has to
  // find the target first and write there.
  fs::create_symlink(file, link);
  ToolResult result =
      RunTool({"import-midi", (SourceDir() / "content/songs/ode_to_joy.mid").string(), "--out",
               link.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(link));
  // The old content was 3 bytes, so a larger size shows that the song reached the file behind the
  // link.
  EXPECT_GT(fs::file_size(file), 3u);
}

TEST(ToolErrorsTest, HelpGoesToStdoutWhenAskedAndToStderrWhenNothingIsGiven) {
  ToolResult asked = RunTool({"--help"});
  EXPECT_EQ(asked.exitCode, 0);
  EXPECT_NE(asked.out.find("usage: keystride-tool"), std::string::npos);
  // Running without a command counts as a mistake: the same usage text appears, but with exit code
  // 1 and with stdout left empty for whatever reads it.
  ToolResult bare = RunTool({});
  EXPECT_EQ(bare.exitCode, 1);
  EXPECT_TRUE(bare.out.empty());
  EXPECT_NE(bare.err.find("usage: keystride-tool"), std::string::npos);
}

}  // namespace
}  // namespace keystride::testing
