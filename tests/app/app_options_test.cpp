/*
 * Checks how a list of command line arguments becomes the app's options, or a refusal with its
 * reason. Each test hands ParseAppOptions the arguments as strings together with an error string.
 * On success it reads the fields of the result; on a refusal the result tests as false and the
 * error holds the full message. The messages are compared word for word, so a changed wording or
 * range in the parser has to be changed here too.
 */
#include "app_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keystride {
namespace {

// Parses one long command line whose options support each other, then a scripted run, then no
// arguments at all, which pins the defaults.
TEST(AppOptionsTest, ReadsEveryOptionOfABoardRun) {
  std::string error;
  // Several entries depend on others: --bot needs --headless and a song, --summary and --seconds
  // need --bot, and --at needs --screenshot. Taking one of those out makes the whole list a
  // refusal.
  auto options = ParseAppOptions({"--headless",
                                  "--midi",
                                  "song.mid",
                                  "--tick-per-tile",
                                  "240",
                                  "--speed-modifier",
                                  "1.5",
                                  "--max-bpm",
                                  "180",
                                  "--bot",
                                  "miss-at:4",
                                  "--seconds",
                                  "12.5",
                                  "--summary",
                                  "--data-dir",
                                  "/tmp/d",
                                  "--screenshot",
                                  "s.png",
                                  "--at",
                                  "3",
                                  "--frames",
                                  "90",
                                  "--midi-in",
                                  "Stage Piano",
                                  "--keys",
                                  "notes",
                                  "--audio-buffer",
                                  "128",
                                  "--window",
                                  "390x844"},
                                 error);
  // Stops here on a refusal, since the lines below dereference the result, and prints the parser's
  // reason.
  ASSERT_TRUE(options) << error;
  // Flags take no value: the two given are set, and the one left out stays false.
  EXPECT_TRUE(options->headless && options->summary && !options->fullscreen);
  EXPECT_EQ(options->midi, "song.mid");
  EXPECT_EQ(options->midiIn, "Stage Piano");
  EXPECT_EQ(options->keys, "notes");
  EXPECT_EQ(options->tickPerTile, 240);
  EXPECT_FLOAT_EQ(options->speedModifier, 1.5f);
  EXPECT_FLOAT_EQ(options->maxBPM, 180);
  EXPECT_EQ(options->bot, "miss-at:4");
  EXPECT_DOUBLE_EQ(options->seconds, 12.5);
  EXPECT_EQ(options->dataDir, "/tmp/d");
  EXPECT_EQ(options->screenshot, "s.png");
  EXPECT_DOUBLE_EQ(options->screenshotAt, 3);
  EXPECT_EQ(options->frames, 90);
  EXPECT_EQ(options->audioBuffer, 128);
  // One argument fills two fields: 390x844 is split at the x into width and height.
  EXPECT_EQ(options->windowWidth, 390);
  EXPECT_EQ(options->windowHeight, 844);

  // A second command line is needed because --ui-script and --bot exclude each other.
  auto scripted = ParseAppOptions({"--headless", "--ui-script", "-", "--now", "1767268800"}, error);
  ASSERT_TRUE(scripted) << error;
  EXPECT_EQ(scripted->uiScript, "-");
  EXPECT_EQ(scripted->now, 1767268800);

  // An empty list is a valid run, so whatever is not given must have a usable default.
  auto defaults = ParseAppOptions({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_FALSE(defaults->now);  // the system's clock
  EXPECT_TRUE(defaults->uiScript.empty());
  EXPECT_EQ(defaults->tickPerTile, 0);  // from the file
  EXPECT_FLOAT_EQ(defaults->speedModifier, 1);
  EXPECT_DOUBLE_EQ(defaults->seconds, 60);
}

// Runs a table of refused command lines, each with the exact message it must give.
TEST(AppOptionsTest, RefusesWhatCannotRunWithTheReason) {
  // The shared start of the messages for one option; each case appends the rejected value in
  // quotes.
  const std::string kNowRange =
      "--now takes seconds since 1970, up to 253402300799 (the year 9999), not ";
  const std::string kWindowSize =
      "--window takes a size WIDTHxHEIGHT from 100x100 to 8192x8192, not ";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Values are judged before combinations: --seconds 0 is refused for its range although --bot is
  // absent, while --seconds 5 passes that and fails for lacking --bot. A case about a combination
  // therefore needs good values, and everything else its options require, or another message comes
  // first. Some numbers sit just past a limit: 99 is one under the smallest window width, and
  // 253402300800 one over the last second allowed. The path cases rely on the machine: /dev/null,
  // /dev/full and /tmp must exist, as must README.md in the source folder, whose macro has to be a
  // string literal to join its neighbours.
  const Case cases[] = {
      {{"--speed"}, "unknown option \"--speed\""},
      {{"--midi"}, "--midi needs a value"},
      {{"--keys", "chords"}, "--keys takes any, columns or notes, not \"chords\""},
      {{"--midi-in", ""}, "--midi-in takes auto, off or the name of a port, not \"\""},
      {{"--tick-per-tile", "0"},
       "--tick-per-tile takes a whole number from 1 to 100000, not \"0\""},
      {{"--tick-per-tile", "12x"},
       "--tick-per-tile takes a whole number from 1 to 100000, not \"12x\""},
      {{"--speed-modifier", "-1"}, "--speed-modifier takes a number from 0.05 to 20, not \"-1\""},
      {{"--speed-modifier", "inf"}, "--speed-modifier takes a number from 0.05 to 20, not \"inf\""},
      {{"--speed-modifier", "1e-30"},
       "--speed-modifier takes a number from 0.05 to 20, not \"1e-30\""},
      {{"--max-bpm", "nan"}, "--max-bpm takes a number from 1 to 1000, not \"nan\""},
      {{"--max-bpm", "fast"}, "--max-bpm takes a number from 1 to 1000, not \"fast\""},
      {{"--max-bpm", "inf"}, "--max-bpm takes a number from 1 to 1000, not \"inf\""},
      {{"--seconds", "0"}, "--seconds takes a number of seconds up to 86400, not \"0\""},
      {{"--seconds", "1e308"}, "--seconds takes a number of seconds up to 86400, not \"1e308\""},
      {{"--at", "-2"}, "--at takes a number of seconds from 0 to 86400, not \"-2\""},
      {{"--at", "inf"}, "--at takes a number of seconds from 0 to 86400, not \"inf\""},
      {{"--frames", "0"}, "--frames takes a whole number from 1 to 1000000000, not \"0\""},
      {{"--audio-buffer", "16"}, "--audio-buffer takes a whole number from 32 to 8192, not \"16\""},
      {{"--summary"}, "--summary goes with --bot"},
      {{"--seconds", "5"}, "--seconds goes with --bot or --ui-script"},
      {{"--at", "2"}, "--at goes with --screenshot"},
      {{"--resources", "/nonexistent"}, "--resources: /nonexistent is not a folder"},
      {{"--screenshot", "/nonexistent/shot.png"},
       "--screenshot: the folder /nonexistent does not exist"},
      {{"--bot", "perfect", "--midi", "a.mid"}, "--bot plays headless with --midi or --play"},
      {{"--bot", "perfect", "--headless"}, "--bot plays headless with --midi or --play"},
      {{"--headless", "--play", "song1"}, "--play needs --bot to play the song"},
      {{"--headless", "--play", "song1", "--midi", "a.mid", "--bot", "perfect"},
       "--play and --midi do not go together (one song at a time)"},
      {{"--continue", "always"}, "--continue goes with --play"},
      {{"--headless", "--play", "song1", "--bot", "perfect", "--continue", "sometimes"},
       "--continue takes never or always, not \"sometimes\""},
      {{"--window", "390"}, kWindowSize + "\"390\""},
      {{"--window", "390x"}, kWindowSize + "\"390x\""},
      {{"--window", "99x844"}, kWindowSize + "\"99x844\""},
      {{"--window", "390x9000"}, kWindowSize + "\"390x9000\""},
      {{"--now", "-5"}, kNowRange + "\"-5\""},
      {{"--now", "1.5e9"}, kNowRange + "\"1.5e9\""},
      {{"--now", "9223372036854775807"}, kNowRange + "\"9223372036854775807\""},
      {{"--now", "253402300800"}, kNowRange + "\"253402300800\""},
      {{"--data-dir", ""}, "--data-dir needs a path, not an empty one"},
      {{"--data-dir", "/dev/null"}, "--data-dir: /dev/null is not a folder"},
      {{"--data-dir", KEYSTRIDE_SOURCE_DIR "/README.md"},
       "--data-dir: " KEYSTRIDE_SOURCE_DIR "/README.md is not a folder"},
      {{"--screenshot", "/dev/full"},
       "--screenshot: /dev/full is not a regular file, so it is "
       "not replaced"},
      {{"--screenshot", "/tmp"}, "--screenshot: /tmp is a folder"},
      {{"--ui-script"}, "--ui-script needs a value"},
      {{"--ads", "some"}, "--ads takes off, house or fail, not \"some\""},
      {{"--headless", "--midi", "a.mid", "--bot", "perfect", "--ui-script", "s.txt"},
       "--bot and --ui-script do not go together (a script has its own bot command)"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a message left by the one before cannot satisfy the comparison.
    std::string error;
    // EXPECT rather than ASSERT lets the remaining cases run after a failure. The label is the
    // first argument, so no case may have an empty list.
    EXPECT_FALSE(ParseAppOptions(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

// Accepted addresses must come back unchanged, port and path included.
TEST(AppOptionsTest, TakesAContentServerOfTheWebOrAFolder) {
  std::string error;
  for (const char* url : {"http://127.0.0.1:8000", "file:///srv/keystride"}) {
    auto options = ParseAppOptions({"--content-url", url}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->contentURL, url);
  }
  // Each address fails in its own way: a scheme that is not accepted, no host, a path but still no
  // host, and a file address without a path. All four share one message, which ends with the
  // address itself.
  for (const char* url : {"ftp://host", "http://", "https:///songs", "file://"}) {
    EXPECT_FALSE(ParseAppOptions({"--content-url", url}, error)) << url;
    EXPECT_EQ(error,
              "--content-url takes an http:// or https:// address with a host, or a file:// "
              "path, not \"" +
                  std::string(url) + "\"");
  }
}

// Covers the default and the three accepted modes; a refused mode is among the cases of the table
// above.
TEST(AppOptionsTest, ChoosesTheAdNetworkWithTheGamesOwnAdsByDefault) {
  std::string error;
  // With no arguments the mode equals the one that an explicit "house" selects, so the default is
  // a named mode and not an empty string.
  EXPECT_EQ(ParseAppOptions({}, error)->ads, "house");
  for (const char* mode : {"off", "house", "fail"}) {
    auto options = ParseAppOptions({"--ads", mode}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->ads, mode);
  }
}

}  // namespace
}  // namespace keystride
