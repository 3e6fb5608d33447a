/*
 * Runs the game program headless, lets a named bot play, and checks what the run reports. The
 * fixture first writes a small MIDI song into a temporary directory. Play then hands that song to
 * the program, expects exit code 0 and turns the printed JSON into a BotSummary for the test to
 * compare. The screenshot test starts the program itself, because there the run is meant to fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/json_record.h"
#include "platform/io/storage.h"
#include "support/midi_writer.h"
#include "support/run_tool.h"
#include "support/test_world.h"

namespace keystride::testing {
namespace {

struct BotSummary {
  std::string state;
  int32_t score = 0;
  int32_t stars = 0;
  int32_t tilesConsumed = 0;
  int32_t tilesGenerated = 0;
  int32_t tilesInSong = 0;
  float speed = 0;
  float speedRatio = 0;
  double seconds = 0;
  int32_t gameOvers = 0;
};
KEYSTRIDE_RECORD(BotSummary, state, score, stars, tilesConsumed, tilesGenerated, tilesInSong, speed,
                 speedRatio, seconds, gameOvers)

// 24 quarter notes at 120 BPM with a half note every sixth: tiles on track 1, the same notes
// sounding on track 0.
MidiBytes Melody() {
  // The song lasts 20 x 480 + 4 x 960 = 13440 ticks, that is 28 quarters or 14 seconds at 500000
  // microseconds a quarter. The time limits in the tests depend on this length.
  MidiWriter writer(480);
  MidiTrackWriter& sound = writer.AddTrack();
  MidiTrackWriter& tiles = writer.AddTrack();
  sound.Tempo(0, 500000);
  uint32_t tick = 0;
  for (int i = 0; i < 24; ++i) {
    const uint32_t length = i % 6 == 5 ? 960 : 480;
    const auto key = static_cast<uint8_t>(60 + i % 8);
    for (MidiTrackWriter* track : {&sound, &tiles}) {
      // Each note is released 10 ticks before the next one starts, so notes on a track don't
      // overlap.
      track->NoteOn(tick, key, 90).NoteOff(tick + length - 10, key);
    }
    tick += length;
  }
  return writer.Build();
}

class HeadlessBotTest : public ::testing::Test {
 protected:
  HeadlessBotTest() {
    const MidiBytes song = Melody();
    song_ = dir_.path() / "melody.mid";
    EXPECT_TRUE(Storage::WriteFileAtomic(song_, song));
  }

  BotSummary Play(const std::string& bot, double seconds) {
    ToolResult result =
        RunProgram(KEYSTRIDE_GAME, {"--headless", "--midi", song_.string(), "--tick-per-tile",
                                    "480", "--bot", bot, "--seconds", std::to_string(seconds),
                                    "--summary", "--data-dir", (dir_.path() / "data").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto summary = FromJsonText<BotSummary>(result.out);
    // ASSERT macros can't be used in a function that returns a value, so a failed parse is only
    // recorded. The default summary returned then has an empty state, which fails the caller's
    // state check as well.
    EXPECT_TRUE(summary.has_value()) << result.out;
    return summary.value_or(BotSummary{});
  }

  TempDir dir_;
  std::filesystem::path song_;
};

TEST_F(HeadlessBotTest, PerfectRunPlaysOnUntilTheTimeIsUp) {
  // 20 seconds outlast the 14-second song, so a bot that never fails has to begin it again.
  const BotSummary s = Play("perfect", 20);
  EXPECT_EQ(s.state, "Playing");
  EXPECT_EQ(s.gameOvers, 0);
  EXPECT_EQ(s.tilesInSong, 24);
  EXPECT_GT(s.tilesConsumed, 24);       // the song started over at least once
  EXPECT_GT(s.score, s.tilesConsumed);  // long tiles held to the top pay more
  EXPECT_GT(s.stars, 0);
  EXPECT_NEAR(s.seconds, 20, 0.05);
}

TEST_F(HeadlessBotTest, MissAndWrongTouchEndTheRunAtTheirTile) {
  for (const std::string bot : {"miss-at:7", "wrong-at:7"}) {
    // Both mistakes must end the run well inside the 60 seconds allowed, which shows that the
    // mistake stopped it and not the time limit.
    const BotSummary s = Play(bot, 60);
    EXPECT_EQ(s.state, "GameOver") << bot;
    EXPECT_EQ(s.gameOvers, 1) << bot;
    EXPECT_EQ(s.tilesConsumed, 7) << bot;
    EXPECT_LT(s.seconds, 30) << bot;
  }
}

TEST_F(HeadlessBotTest, AScreenshotDueAfterTheRunEndsIsAFailureAndWritesNothing) {
  const auto shot = dir_.path() / "late.png";
  // The bot's early miss ends the run long before second 100, when the picture is due.
  ToolResult result =
      RunProgram(KEYSTRIDE_GAME,
                 {"--headless", "--midi", song_.string(), "--bot", "miss-at:2", "--screenshot",
                  shot.string(), "--at", "100", "--data-dir", (dir_.path() / "data").string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("before the screenshot's time (--at 100.00); nothing was saved"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(HeadlessBotTest, ListenModeHearsTheSongToItsEndScoresNothingAndStops) {
  // The limit must not cut a listening run short: one second holds about two quarter notes, yet
  // more than 10 tiles have to be consumed.
  const BotSummary s = Play("listen", 1);  // the song is longer than a second
  EXPECT_EQ(s.state, "GameOver");
  EXPECT_EQ(s.score, 0);
  EXPECT_GT(s.tilesConsumed, 10);
}

}  // namespace
}  // namespace keystride::testing
