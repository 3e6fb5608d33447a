// The game itself, started as a player or a content author would start it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/board_prefabs.h"
#include "platform/io/json_record.h"
#include "platform/io/settings.h"
#include "platform/io/storage.h"
#include "platform/render/texture.h"
#include "support/midi_writer.h"
#include "support/run_tool.h"
#include "support/test_world.h"

namespace keystride::testing {
namespace {

// The tests run the built game as a child process and judge it from outside: by exit code,
// standard error, JSON lines on standard output, and the files it leaves behind. A script's steps
// run in order and its dumps print one JSON line each, so the indices into the parsed lines follow
// the script. The fixture's tests share one way of starting the game, with a fixed clock and a
// temporary data folder. Two starts within such a test therefore see the same saved progress
// unless the folder is removed in between. The remaining tests build their own command lines,
// because they check options, failures or display handling.
constexpr int64_t kNow = 1767268800;  // 2026-01-01 12:00 UTC

// Takes the first entry of each button's name list and keeps the dump's order, so callers can
// compare the whole list or just its front.
std::vector<std::string> NamesOfButtons(const Json& dump) {
  std::vector<std::string> names;
  for (const Json& button : dump["buttons"]) names.push_back(button["names"][0]);
  return names;
}

class KeystrideScriptTest : public ::testing::Test {
 protected:
  // The common options go in front of the test's own. The input is needed only when the script is
  // read from standard input ("--ui-script -"); runs that use a script file or --play leave it
  // out.
  ToolResult Game(std::vector<std::string> args, const std::optional<std::string>& input = {}) {
    args.insert(args.begin(),
                {"--headless", "--data-dir", data_.string(), "--now", std::to_string(kNow)});
    return RunProgram(KEYSTRIDE_GAME, args, input);
  }

  // Must stay declared before data_: members are initialized in declaration order, and data_ is
  // built from this folder's path.
  TempDir dir_;
  std::filesystem::path data_ = dir_.path() / "data";
};

TEST_F(KeystrideScriptTest, AScriptOnStandardInputPressesRealButtonsAndReadsTheScreens) {
  const ToolResult result = Game({"--showcase", "--ui-script", "-"},
                                 "tap Open popup\n"
                                 "wait 1\n"
                                 "dump\n"
                                 "back\n"
                                 "wait 1\n"
                                 "dump\n"
                                 "tap Nope\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");  // the terminal gets warnings and errors only
  const std::vector<Json> lines = JsonLines(result.out);
  // Two dumps and one error object. A tap that finds no button is reported on standard output with
  // its script line number, here the seventh, and the exit code stays 0.
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(lines[0]["screen"], "Showcase");
  EXPECT_EQ(lines[0]["popups"], Json::array({"ShowcasePopup"}));
  EXPECT_EQ(NamesOfButtons(lines[0]), std::vector<std::string>{"Close"});
  // The clock moves with the script's waits: one second of waiting before this dump, two before
  // the next. The exact comparison works only because the taps and the back key add no full
  // second.
  EXPECT_EQ(lines[0]["time"], kNow + 1);
  EXPECT_EQ(lines[1]["popups"], Json::array());
  // The script tapped this button as "Open popup" while the dump names it "OpenPopup": a tap
  // matches either the text shown or the name.
  EXPECT_EQ(NamesOfButtons(lines[1])[0], "OpenPopup");
  EXPECT_EQ(lines[1]["time"], kNow + 2);
  EXPECT_EQ(lines[2], Json::parse(R"({"error": "line 7: no button shows or is named \"Nope\""})"));
  // What the game had to say went to its log in the data folder.
  EXPECT_TRUE(std::filesystem::exists(data_ / "keystride.log"));
}

TEST_F(KeystrideScriptTest, TheBotPlaysTheBoardUntilTheRunEndsAndTheScriptGoesOn) {
  // 480 ticks make a quarter note here, and the game is started with --tick-per-tile 480, so the
  // notes below begin exactly one tile apart.
  MidiWriter writer(480);
  // This reference is still used after the second AddTrack, so the writer has to keep earlier
  // tracks where they are.
  MidiTrackWriter& sound = writer.AddTrack();
  MidiTrackWriter& tiles = writer.AddTrack();
  // Sixteen notes leave enough song for misses at 5 and at 9. Both tracks get the same notes. Each
  // is released 10 ticks before the next starts: note 1 sounds from tick 480 to 950, and note 2
  // starts at 960.
  for (uint32_t i = 0; i < 16; ++i) {
    for (MidiTrackWriter* track : {&sound, &tiles}) {
      track->NoteOn(i * 480, static_cast<uint8_t>(60 + i % 5), 90)
          .NoteOff(i * 480 + 470, 60 + i % 5);
    }
  }
  const auto song = dir_.path() / "song.mid";
  ASSERT_TRUE(Storage::WriteFileAtomic(song, writer.Build()));
  const auto script = dir_.path() / "script.txt";
  const auto shot = dir_.path() / "board.png";
  // A failed run is continued for diamonds and played on; the second failure is finished.
  ASSERT_TRUE(Storage::WriteFileAtomic(script,
                                       "wait 4\ndump\nbot miss-at:5\nwait 1\ndump\n"
                                       "tap Continue\nwait 1\nbot miss-at:9\nwait 1\n"
                                       "screenshot " +
                                           shot.string() +
                                           "\ndump\ntap Finish\nwait 1\ndump\nback\n"
                                           "wait 1\ndump\n"));

  const ToolResult result =
      Game({"--midi", song.string(), "--tick-per-tile", "480", "--ui-script", script.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 7u) << result.out;
  EXPECT_EQ(lines[0]["screen"], "MainGame");
  EXPECT_EQ(NamesOfButtons(lines[0]), (std::vector<std::string>{"Listen", "Practice"}));
  EXPECT_EQ(lines[1]["state"], "GameOver");
  EXPECT_EQ(lines[1]["tilesConsumed"], 5);
  EXPECT_EQ(lines[2]["popups"], Json::array({"ContinuePopup"}));
  EXPECT_EQ(NamesOfButtons(lines[2]), (std::vector<std::string>{"Continue", "Finish"}));
  EXPECT_GT(lines[2]["time"].get<int64_t>(), kNow);  // the wall clock ran with the frames
  // The continue waits for a touch of the next tile, and the run goes on from where it was.
  EXPECT_EQ(lines[3]["state"], "GameOver");
  // Tiles are counted from the start of the song, across the continue: miss-at:9 ends with 9
  // consumed, not 5 + 9. The count of game overs carries on in the same way.
  EXPECT_EQ(lines[3]["tilesConsumed"], 9);
  EXPECT_EQ(lines[3]["gameOvers"], 2);
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_EQ(lines[4]["popups"], Json::array({"ContinuePopup"}));
  EXPECT_EQ(lines[5]["popups"], Json::array());
  // Finishing opens the result screen, and the back key leads home from there.
  EXPECT_EQ(lines[5]["screen"], "ResultUI");
  // The continue cost its price of 2 of the new player's 20 diamonds, and the song one of 20
  // lives.
  EXPECT_EQ(lines[6]["screen"], "HomeUI");
  // The menu values are strings, the text the menu bar shows, so they are compared with "18" and
  // not 18. The --summary output used further down holds numbers.
  EXPECT_EQ(lines[6]["menu"]["diamonds"], "18");
  EXPECT_EQ(lines[6]["menu"]["lives"], "19");
}

// The first start opens with the daily gift popup, so the script dismisses it with DailyLater
// before it reaches the song. Three dumps show home, the board, and home again after the back key;
// leaving the song early does not give the life back.
TEST_F(KeystrideScriptTest, FromTheHomeScreenABundledSongOpensTheBoardForOneLife) {
  // Without ads: a song started from the home screen would come with an interstitial.
  const ToolResult result = Game({"--ads", "off", "--ui-script", "-"},
                                 "wait 3\n"
                                 "tap DailyLater\n"
                                 "wait 1\n"
                                 "dump\n"
                                 "tap Amazing Grace\n"
                                 "wait 3\n"
                                 "dump\n"
                                 "back\n"
                                 "wait 2\n"
                                 "dump\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(lines[0]["screen"], "HomeUI");
  EXPECT_EQ(lines[1]["screen"], "MainGame");
  EXPECT_EQ(lines[2]["screen"], "HomeUI");
  // The first dump supplies the starting number, so the check is on the cost of one life and not
  // on how many lives a new player gets.
  const int before = std::stoi(lines[0]["menu"]["lives"].get<std::string>());
  EXPECT_EQ(lines[2]["menu"]["lives"], std::to_string(before - 1));
}

// On a phone of 19.5:9 the game fills the screen: what is drawn in the bands a 9:16 view left
// (the menu bar's buttons at the foot, the board's start tile) is there to be pressed. The
// screenshots say where things are drawn; a second start, the same to the board, taps there.
TEST_F(KeystrideScriptTest, OnATallPhoneATapInTheOldBandsLandsOnWhatIsDrawnThere) {
  constexpr int kWidth = 390;
  constexpr int kHeight = 844;
  constexpr int kOldBand = 75;  // a 9:16 view of 390 × 693 left this much at each edge
  const auto home = dir_.path() / "home.png";
  const auto board = dir_.path() / "board.png";
  // Both starts run this same text, so the second reaches the board by the same steps. It ends
  // with a newline so that more commands can be appended. The tap at 195, 830 is halfway across
  // and 14 pixels above the foot, inside the 75-pixel band. It opens the song list, which is why
  // MenuHome follows before the song is tapped.
  const std::string toBoard = "wait 3\ntap DailyLater\nwait 1\nscreenshot " + home.string() +
                              "\ntap-at 195 830\nwait 1\ndump\ntap MenuHome\nwait 1\n"
                              "tap Amazing Grace\nwait 3\nscreenshot " +
                              board.string() + "\n";
  // Game() is tied to data_, while this test needs a different folder for each start. With an
  // untouched folder the second start is a first start again, and the daily popup that the script
  // dismisses is there.
  auto start = [&](const std::filesystem::path& data, const std::string& script) {
    return RunProgram(KEYSTRIDE_GAME,
                      {"--headless", "--window", "390x844", "--data-dir", data.string(), "--now",
                       std::to_string(kNow), "--ads", "off", "--ui-script", "-"},
                      script);
  };
  const ToolResult first = start(data_, toBoard);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::vector<Json> songs = JsonLines(first.out);
  ASSERT_EQ(songs.size(), 1u) << first.out;
  EXPECT_EQ(songs[0]["screen"], "SongList");  // the bar's middle button, in the old band

  // Gives null when the screenshot cannot be read, so callers assert on the result before they
  // look at pixels.
  auto shot = [](const std::filesystem::path& path) {
    auto bytes = Storage::ReadFile(path);
    return bytes ? Texture::Decode(*bytes) : nullptr;
  };
  // Adds up the differences of the three colour channels and ignores alpha. Being 0.02 off in each
  // channel gives 0.06 and is already refused. A missing pixel counts as not blue.
  auto isBlue = [](std::optional<Color> pixel) {
    const Color blue = BoardPrefabs::kStart;
    return pixel &&
           std::abs(pixel->r - blue.r) + std::abs(pixel->g - blue.g) + std::abs(pixel->b - blue.b) <
               0.05f;
  };
  const auto homeShot = shot(home);
  ASSERT_TRUE(homeShot);
  ASSERT_EQ(homeShot->width(), kWidth);
  ASSERT_EQ(homeShot->height(), kHeight);
  // The same point that the script taps, which ties what is drawn there to what reacted to the
  // press.
  EXPECT_TRUE(isBlue(homeShot->PixelAt(195, 830)));  // the Songs button
  const auto boardShot = shot(board);
  ASSERT_TRUE(boardShot);
  // The board reaches both edges: its paper or a tile, never black.
  for (int y : {2, kHeight - 3}) {
    // Samples every 40 pixels, x = 5, 45, up to 365, which makes ten points in each of the two
    // rows.
    for (int x = 5; x < kWidth; x += 40) {
      const std::optional<Color> pixel = boardShot->PixelAt(x, y);
      ASSERT_TRUE(pixel);
      EXPECT_GT(pixel->r + pixel->g + pixel->b, 0.05f) << x << ", " << y;
    }
  }
  // The start tile's columns at the foot, in the old band.
  const int y = kHeight - kOldBand / 2;
  // Collects the blue columns of row 807, since 75 / 2 is 37 in integer division and 844 - 37 =
  // 807.
  std::vector<int> blue;
  for (int x = 0; x < kWidth; ++x) {
    if (isBlue(boardShot->PixelAt(x, y))) blue.push_back(x);
  }
  // Has to stop the test here, because front() and back() on an empty vector are undefined.
  ASSERT_FALSE(blue.empty());
  // The middle between the first and last blue column: columns 100 to 190, for example, would give
  // 145. This relies on the row's blue pixels belonging to one tile.
  const int x = (blue.front() + blue.back()) / 2;

  const ToolResult second =
      start(dir_.path() / "again", toBoard + "tap-at " + std::to_string(x) + " " +
                                       std::to_string(y) + "\nwait 0.2\ndump\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::vector<Json> lines = JsonLines(second.out);
  // The first line is the song list dump from the shared steps; only the second shows what the tap
  // on the start tile did.
  ASSERT_EQ(lines.size(), 2u) << second.out;
  EXPECT_EQ(lines[1]["screen"], "MainGame");
  EXPECT_EQ(lines[1]["run"]["state"], "playing");
}

TEST_F(KeystrideScriptTest, TheSettingsSwitchTheGameToVietnamese) {
  const ToolResult result = Game({"--ui-script", "-"},
                                 "wait 3\n"
                                 "tap DailyLater\n"
                                 "wait 1\n"
                                 "tap Settings\n"
                                 "wait 1\n"
                                 "tap Language\n"
                                 "wait 1\n"
                                 "tap Tiếng Việt\n"
                                 "wait 1\n"
                                 "tap Close\n"
                                 "wait 1\n"
                                 "dump\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Json> lines = JsonLines(result.out);
  // A single line also means that every tap found its button, as a failed one would have printed
  // an error line. That includes Close, which is tapped after the language has changed.
  ASSERT_EQ(lines.size(), 1u) << result.out;
  EXPECT_EQ(lines[0]["popups"], Json::array({"SettingUI"}));
  // Texts from all the buttons go into one list, so the check does not depend on where a button
  // stands on the screen.
  std::vector<std::string> texts;
  for (const Json& button : lines[0]["buttons"]) {
    for (const Json& text : button["texts"]) texts.push_back(text);
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Đánh giá trò chơi"), texts.end()) << result.out;
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Tiếng Việt"), texts.end()) << result.out;
}

// The three dumps are taken before any video, after one watched for 16 seconds, and after one left
// with the back key after 3 seconds. Only the first viewing may change the diamonds.
TEST_F(KeystrideScriptTest, AVideoWatchedToItsEndPaysTheButtonsRewardAndASkippedOneNothing) {
  const ToolResult result = Game({"--ui-script", "-"},
                                 "wait 3\n"
                                 "tap DailyLater\n"
                                 "wait 9\n"  // the house ads load once the catalogue is in
                                 "dump\n"
                                 "tap WatchVideo\n"
                                 "wait 16\n"
                                 "back\n"
                                 "wait 1\n"
                                 "dump\n"
                                 "tap WatchVideo\n"
                                 "wait 3\n"
                                 "back\n"
                                 "wait 1\n"
                                 "dump\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  const int before = std::stoi(lines[0]["menu"]["diamonds"].get<std::string>());
  EXPECT_EQ(lines[1]["menu"]["diamonds"], std::to_string(before + 5));
  // Still only one reward: had the skipped video paid too, this would be before + 10.
  EXPECT_EQ(lines[2]["menu"]["diamonds"], std::to_string(before + 5));
  // The back key must close the video alone, leaving the home screen with no popup over it.
  for (const Json& line : lines) {
    EXPECT_EQ(line["screen"], "HomeUI");
    EXPECT_EQ(line["popups"], Json::array());
  }
}

// The button is tapped one second into the video, and the script then waits 16 more, so a reward
// paid late, at the video's normal end, would still show in the second dump.
TEST_F(KeystrideScriptTest, AVideosPlayButtonSkipsItForNothingAndOpensTheSongList) {
  const ToolResult result = Game({"--ui-script", "-"},
                                 "wait 3\n"
                                 "tap DailyLater\n"
                                 "wait 9\n"
                                 "dump\n"
                                 "tap WatchVideo\n"
                                 "wait 1\n"
                                 "tap CallToAction\n"
                                 "wait 16\n"  // past the video's end
                                 "dump\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 2u) << result.out;
  EXPECT_EQ(lines[1]["screen"], "SongList");
  EXPECT_EQ(lines[1]["popups"], Json::array());
  EXPECT_EQ(lines[1]["menu"]["diamonds"], lines[0]["menu"]["diamonds"]);
}

// Dumps once with the offer open and once after the claim, so the popup's closing and the payment
// are both measured against the same start.
TEST_F(KeystrideScriptTest, TheFirstStartOffersTheDailyGiftAndClaimingItPaysIntoTheMenuBar) {
  const ToolResult result = Game({"--ui-script", "-"},
                                 "wait 3\n"
                                 "dump\n"
                                 "tap DailyClaim\n"
                                 "wait 1\n"
                                 "dump\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 2u) << result.out;
  EXPECT_EQ(lines[0]["popups"], Json::array({"DailyRewardPopUp"}));
  EXPECT_EQ(lines[1]["popups"], Json::array());
  const int before = std::stoi(lines[0]["menu"]["diamonds"].get<std::string>());
  EXPECT_EQ(lines[1]["menu"]["diamonds"], std::to_string(before + 5));
  // The claim is kept as the date of the offer and its day.
  EXPECT_EQ(Settings((data_ / "settings.json").string()).GetString("DailyReward"), "2026-01-01_0");
}

// A content author's whole loop: launch, the song's row, the board, the offer, the result.
TEST_F(KeystrideScriptTest, PlayRunsACatalogueSongToTheResultAndASecondRunKeepsTheBest) {
  const ToolResult first =
      Game({"--play", "amazing_grace", "--bot", "perfect", "--seconds", "70", "--summary"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::vector<Json> runs = JsonLines(first.out);
  ASSERT_EQ(runs.size(), 1u) << first.out;
  const Json& best = runs[0];
  EXPECT_EQ(best["screen"], "ResultUI");
  EXPECT_EQ(best["stars"], 3);
  EXPECT_TRUE(best["newBest"]);
  // In an empty data folder the first result is also the best one, so the two values must agree.
  EXPECT_EQ(best["best"], best["score"]);
  EXPECT_EQ(best["totalStars"], 3);
  // Three stars are more than When the Saints waits for.
  EXPECT_EQ(best["unlocked"], Json::array({"when_the_saints"}));
  EXPECT_EQ(best["lives"], 19);
  EXPECT_EQ(best["continues"], 0);

  // Uses the same data folder, so the first run's best score, stars and remaining lives carry
  // over. Without --continue the missed tile leads to the result screen.
  const ToolResult second = Game({"--play", "amazing_grace", "--bot", "miss-at:3", "--summary"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const Json worse = Json::parse(second.out);
  EXPECT_EQ(worse["screen"], "ResultUI");
  EXPECT_FALSE(worse["newBest"]);
  EXPECT_LT(worse["score"], best["score"]);
  EXPECT_EQ(worse["best"], best["score"]);
  // The total stays at 3 because a weaker repeat neither adds to a song's stars nor takes any
  // away.
  EXPECT_EQ(worse["totalStars"], 3);
  // Lists only what this run opened; the song unlocked by the first run is not repeated.
  EXPECT_EQ(worse["unlocked"], Json::array());
  EXPECT_EQ(worse["lives"], 18);
}

TEST_F(KeystrideScriptTest, PlayBuysTheContinuesItIsOfferedOnlyWhenToldTo) {
  struct Case {
    const char* answer;
    int continues;
    int diamonds;  // of the new player's 20: continues cost 2, 4, then 8
  };
  // With "always", three continues cost 2 + 4 + 8 = 14 of the 20 diamonds and leave 6, less than
  // the last price paid. With "never", nothing is spent.
  for (const Case& c : {Case{"never", 0, 20}, Case{"always", 3, 6}}) {
    SCOPED_TRACE(c.answer);
    // Makes each case start as a new player with 20 diamonds. Otherwise the second case would
    // inherit the first one's saved progress.
    std::filesystem::remove_all(data_);
    const ToolResult result = Game(
        {"--play", "amazing_grace", "--bot", "miss-at:10", "--continue", c.answer, "--summary"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json summary = Json::parse(result.out);
    EXPECT_EQ(summary["screen"], "ResultUI");
    EXPECT_EQ(summary["continues"], c.continues);
    EXPECT_EQ(summary["diamonds"], c.diamonds);
  }
}

TEST_F(KeystrideScriptTest, PlayStopsWhereTheGameSendsThePlayerOrSaysTheSongIsMissing) {
  // Canon in D costs 30 diamonds and no number of stars opens it.
  const ToolResult locked = Game({"--play", "canon_in_d", "--bot", "perfect", "--summary"});
  ASSERT_EQ(locked.exitCode, 0) << locked.err;
  // Being sent to a message box is a normal end with exit code 0 and a summary. Lives and diamonds
  // stay at 20, so asking for a locked song costs nothing.
  const Json summary = Json::parse(locked.out);
  EXPECT_EQ(summary["screen"], "MessageBoxPopup");
  EXPECT_EQ(summary["lives"], 20);
  EXPECT_EQ(summary["diamonds"], 20);

  const ToolResult missing = Game({"--play", "no_such_song", "--bot", "perfect", "--summary"});
  // An unknown song is a failure instead: exit code 1, the reason on standard error, and no
  // summary even though one was requested.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("keystride: the catalogue has no song \"no_such_song\""),
            std::string::npos)
      << missing.err;
}

TEST(KeystrideOptionsTest, AMistakeIsOneLinePointingToHelpAndNothingRuns) {
  TempDir dir;
  // Each case pairs the arguments with the whole of standard error, so an extra line fails the
  // test as well. The first argument labels failures, so no argument list may be empty.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--speed"}, "keystride: unknown option \"--speed\" (try --help)\n"},
      {{"--data-dir", ""}, "keystride: --data-dir needs a path, not an empty one (try --help)\n"},
      {{"--headless", "--screenshot", "/dev/full"},
       "keystride: --screenshot: /dev/full is not a regular file, so it is not replaced (try "
       "--help)\n"},
  };
  for (const auto& [args, error] : cases) {
    const ToolResult result = RunProgram(KEYSTRIDE_GAME, args);
    // Exit code 2 marks a mistake in the command line; a run that fails later, such as one with an
    // unplayable song, ends with 1.
    EXPECT_EQ(result.exitCode, 2) << args[0];
    EXPECT_EQ(result.err, error);
    EXPECT_TRUE(result.out.empty());
  }
}

TEST(KeystrideOptionsTest, TheBotOnASongWithoutAPlayableTileEndsWithTheReason) {
  TempDir dir;
  MidiWriter writer(480);
  // This note lasts 480 ticks, half a second at 500000 microseconds per quarter note, yet the song
  // is still refused. A long enough note in the first track does not make a tile.
  writer.AddTrack().Tempo(0, 500000).NoteOn(0, 60, 90).NoteOff(480, 60);
  writer.AddTrack().NoteOn(0, 60, 90).NoteOff(0, 60);  // a tap of no length makes no tile
  const auto song = dir.path() / "silent.mid";
  ASSERT_TRUE(Storage::WriteFileAtomic(song, writer.Build()));
  const ToolResult result =
      RunProgram(KEYSTRIDE_GAME, {"--headless", "--data-dir", (dir.path() / "data").string(),
                                  "--midi", song.string(), "--bot", "perfect", "--summary"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.out.empty()) << result.out;
  // Only the end is compared, so other messages may come before the reason.
  EXPECT_TRUE(result.err.ends_with("keystride: " + song.string() +
                                   ": no note of the song is long enough for a tile\n"))
      << result.err;
}

TEST(KeystrideOptionsTest, AScriptThatIsNoTextIsRefusedOrStopsWithTheReason) {
  TempDir dir;
  const std::string data = (dir.path() / "data").string();
  const ToolResult folder =
      RunProgram(KEYSTRIDE_GAME, {"--headless", "--data-dir", data, "--ui-script", "/tmp"});
  // A folder is refused up front with code 2. The endless input below is only found out while
  // reading, so that run ends with 0 and reports the problem on standard output like any other
  // script error.
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_EQ(folder.err, "keystride: cannot read the script /tmp: it is a folder\n");
  // An endless line: read up to the limit, then the script stops.
  const ToolResult zeros =
      RunProgram(KEYSTRIDE_GAME, {"--headless", "--data-dir", data, "--ui-script", "/dev/zero"});
  EXPECT_EQ(zeros.exitCode, 0) << zeros.err;
  // /dev/zero never delivers a newline, so the length limit is the only thing that ends this line.
  EXPECT_EQ(zeros.out, "{\"error\": \"line 1: longer than 16384 bytes; the script stops here\"}\n");
}

TEST(KeystrideOptionsTest, WithoutAContentServerAStartPrintsNothingAndLogsTheFallBack) {
  TempDir dir;
  const auto data = dir.path() / "data";
  const ToolResult result = RunProgram(
      KEYSTRIDE_GAME, {"--headless", "--data-dir", data.string(), "--ui-script", "-"}, "wait 5\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  const auto log = Storage::ReadFile(data / "keystride.log");
  ASSERT_TRUE(log);
  // The log may hold other entries, so the message is searched for within it.
  EXPECT_NE(
      std::string(log->begin(), log->end())
          .find("Failed to download game data from the Internet, using local game store data"),
      std::string::npos);
}

TEST(KeystrideWindowTest, WithoutADisplayItSaysSoInOneLineAndStops) {
  TempDir dir;
  // No display to reach, and SDL's invisible drivers refused even when asked for by name.
  for (const char* driver : {"", "offscreen", "dummy"}) {
    // Arguments for env: each -u removes one variable that could lead to a display in the
    // environment the tests run in.
    std::vector<std::string> args{"-u", "DISPLAY",        "-u", "WAYLAND_DISPLAY",
                                  "-u", "XDG_RUNTIME_DIR"};
    // env takes NAME=VALUE after its own options and before the program, so the order in which
    // these pieces are added matters.
    if (*driver) {
      args.push_back(std::string("SDL_VIDEODRIVER=") + driver);
    } else {
      // The empty case removes the variable as well, so a driver set in the tester's own
      // environment cannot change the outcome.
      args.insert(args.end(), {"-u", "SDL_VIDEODRIVER"});
    }
    // One frame is the limit, so the game would still end by itself if it did find a display.
    args.insert(args.end(), {KEYSTRIDE_GAME, "--data-dir", dir.path().string(), "--frames", "1"});
    const ToolResult result = RunProgram("env", args);
    EXPECT_EQ(result.exitCode, 1) << driver;
    EXPECT_EQ(result.err, "keystride: no display found; try --headless\n") << driver;
  }
}

TEST(KeystrideWindowTest, OnARealDisplayAScriptDrivesTheWindowAndTheSoundLibrariesKeepQuiet) {
  // A non-zero status means that the command was not found; the test is then skipped and not
  // failed.
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run (Debian's xvfb) gives the test a display";
  }
  TempDir dir;
  // The display's system libraries (X11, D-Bus) keep until exit what they allocate, which a
  // sanitized build would report as leaks of the game's.
  const ToolResult result = RunProgram(
      "env",
      {"ASAN_OPTIONS=detect_leaks=0", "xvfb-run", "-a", KEYSTRIDE_GAME, "--showcase", "--data-dir",
       dir.path().string(), "--now", std::to_string(kNow), "--ui-script", "-"},
      "tap Message box\nwait 0.5\ndump\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // A machine with a sound card and a MIDI system says nothing; one without says so once each,
  // without the libraries' own lines.
  const std::set<std::string> allowed{
      "[warning] no audio device; playing silently",
      "[warning] MIDI keyboards off: no MIDI system (neither the ALSA sequencer nor a JACK server "
      "answers)"};
  std::istringstream err(result.err);
  std::set<std::string> seen;
  // Each line must be one of the two allowed warnings. insert() reports false for a line already
  // in the set, which catches a warning printed twice.
  for (std::string line; std::getline(err, line);) {
    EXPECT_TRUE(allowed.count(line) == 1) << line;
    EXPECT_TRUE(seen.insert(line).second) << "said twice: " << line;
  }
  const std::vector<Json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 1u) << result.out;
  EXPECT_EQ(lines[0]["popups"], Json::array({"ShowcaseMessageBox"}));
  // The wall clock started at --now and runs on in real time.
  const auto time = lines[0]["time"].get<int64_t>();
  // Real time cannot be matched exactly as in the headless runs, so anything from the start up to
  // a minute later is accepted, which leaves room for a slow machine.
  EXPECT_TRUE(time >= kNow && time < kNow + 60) << time;
}

}  // namespace
}  // namespace keystride::testing
