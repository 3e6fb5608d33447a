// Practice from the command line: a song's practice from launch to its summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/user_data_model.h"
#include "platform/io/json_record.h"
#include "platform/io/storage.h"
#include "support/run_tool.h"
#include "support/test_world.h"

namespace keystride::testing {
namespace {

// Passed to every run as --now, so the results don't depend on the day the tests are run.
constexpr int64_t kNow = 1767268800;  // 2026-01-01 12:00 UTC

// Each test starts the real program as a separate process and judges it by its exit code, its
// printed JSON and the profile it leaves on disk. Runs within one test share data_, so a later run
// starts from what an earlier one saved unless the test removes the folder; each test gets a
// fixture of its own.
class PracticePlayTest : public ::testing::Test {
 protected:
  // Puts the common flags ahead of the test's own. No time limit is among them, so a test that
  // needs one passes --seconds itself.
  ToolResult Game(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--data-dir", data_.string(), "--now",
                               std::to_string(kNow), "--ads", "off"});
    return RunProgram(KEYSTRIDE_GAME, args);
  }
  ToolResult Script(const std::string& script) {
    // The "-" after --ui-script makes the game read its script from standard input, which is where
    // RunProgram's third argument goes.
    return RunProgram(KEYSTRIDE_GAME,
                      {"--headless", "--data-dir", data_.string(), "--now", std::to_string(kNow),
                       "--ads", "off", "--seconds", "20", "--ui-script", "-"},
                      script);
  }
  // Gives nullopt when the file can't be read, so callers assert on the result before they
  // dereference it.
  std::optional<UserDataModel> Profile() const {
    auto text = Storage::ReadFile(data_ / GameManager::USER_DATA_FILE);
    if (!text) return std::nullopt;
    return FromJsonText<UserDataModel>(std::string(text->begin(), text->end()));
  }

  // Must stay declared before data_: members are initialised in declaration order, and data_ is
  // built from dir_.path().
  TempDir dir_;
  std::filesystem::path data_ = dir_.path() / "data";
};

// With a ladder of 10 the passes run at 50, 60, 70, 80, 90 and 100, so six clean passes are just
// enough for the last to be at full tempo.
TEST_F(PracticePlayTest, TheLadderClimbsFromHalfToFullTempoAndTheBestIsKept) {
  const ToolResult result =
      Game({"--play", "amazing_grace", "--practice", "tempo=50,ladder=10,passes=6", "--bot",
            "perfect", "--seconds", "1200", "--summary"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const Json summary = Json::parse(result.out);
  const Json expected = {
      {"screen", "PracticeSummary"},
      {"practice",
       {{"tempo", 100},
        {"passes", 6},
        {"cleanPasses", 6},
        {"wrong", 0},
        {"missed", 0},
        {"best", 100}}},
      {"lives", 20},  // no life spent
      {"diamonds", 20},
  };
  // Compares the whole object, so an extra key such as a score or stars would fail here as well as
  // a wrong value.
  EXPECT_EQ(summary, expected);
  const auto profile = Profile();
  ASSERT_TRUE(profile);
  ASSERT_EQ(profile->listPractice.size(), 1u);
  EXPECT_EQ(profile->listPractice[0].itemName, "amazing_grace");
  EXPECT_EQ(profile->listPractice[0].bestTempo, 100);
  // The saved options hold the starting tempo of 50, not the 100 that was reached, and spell out
  // section=all, which the command line left at its default.
  EXPECT_EQ(profile->listPractice[0].options, "tempo=50,section=all,ladder=10,passes=6");
  // Nothing earned: no best score, no stars.
  EXPECT_TRUE(profile->listHighscore.empty());
}

// Each bot slips once in two passes, so one pass stays clean, and the slip must land in its own
// counter and not in the other. Without a ladder the tempo stays at 70.
TEST_F(PracticePlayTest, WaitModeCountsTheTilesItWaitedForAndTheWrongTouches) {
  const std::string song = std::string(KEYSTRIDE_SOURCE_DIR) + "/content/songs/twinkle_twinkle.mid";
  struct Case {
    const char* bot;
    int missed;
    int wrong;
  };
  for (const Case& c : {Case{"miss-at:5", 1, 0}, Case{"wrong-at:5", 0, 1}}) {
    SCOPED_TRACE(c.bot);
    const ToolResult result = Game({"--midi", song, "--practice", "tempo=70,wait,passes=2", "--bot",
                                    c.bot, "--seconds", "1200", "--summary"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json practice = Json::parse(result.out)["practice"];
    EXPECT_EQ(practice["passes"], 2);
    EXPECT_EQ(practice["cleanPasses"], 1);
    EXPECT_EQ(practice["missed"], c.missed);
    EXPECT_EQ(practice["wrong"], c.wrong);
    EXPECT_EQ(practice["tempo"], 70);
  }
}

// A refusal is not a failed launch: the exit code is still 0, but a message box is on screen and
// the practice object is empty.
TEST_F(PracticePlayTest, ALockedSongIsNotPractisedBeforeItIsOpen) {
  // Canon in D costs 30 diamonds and no number of stars opens it.
  const ToolResult result = Game(
      {"--play", "canon_in_d", "--practice", "tempo=50,passes=1", "--bot", "perfect", "--summary"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const Json summary = Json::parse(result.out);
  EXPECT_EQ(summary["screen"], "MessageBoxPopup");
  EXPECT_EQ(summary["practice"], Json::object());
}

// 42 breaks both halves of the rule, being below 50 and no multiple of 5. Comparing the whole of
// both streams proves that no summary and no second line is printed.
TEST_F(PracticePlayTest, ABadPracticeIsOneLineAndExitOne) {
  const ToolResult result =
      Game({"--play", "amazing_grace", "--practice", "tempo=42", "--bot", "perfect", "--summary"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "keystride: --practice: tempo takes 50 to 100 in steps of 5, not \"42\"\n");
}

TEST_F(PracticePlayTest, ANormalRunAfterAPracticeSumsUpAsOnAFreshStart) {
  const std::vector<std::string> normal = {
      "--play", "amazing_grace", "--bot", "perfect", "--seconds", "70", "--summary"};
  const ToolResult fresh = Game(normal);
  ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
  // Without this the last run would meet the first run's saved best and spent life, and the two
  // summaries would differ for reasons unrelated to practice.
  std::filesystem::remove_all(data_);
  ASSERT_EQ(Game({"--play", "amazing_grace", "--practice", "tempo=80,passes=1", "--bot", "perfect",
                  "--seconds", "1200", "--summary"})
                .exitCode,
            0);
  const ToolResult after = Game(normal);
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(Json::parse(after.out), Json::parse(fresh.out));
  const Json summary = Json::parse(fresh.out);
  std::vector<std::string> keys;
  for (const auto& [key, value] : summary.items()) keys.push_back(key);
  // Checks the order of the keys as well as their presence, and that a normal run's summary has no
  // "practice" entry.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"screen", "score", "stars", "crowns", "newBest", "best",
                                      "lives", "diamonds", "totalStars", "unlocked", "continues"}));
  EXPECT_EQ(summary["screen"], "ResultUI");
  // A normal run costs one of the 20 lives. Since both summaries are equal, the practice before
  // the second run cost none.
  EXPECT_EQ(summary["lives"], 19);
}

// The dumps among the lines a script printed.
std::vector<Json> Dumps(const std::string& text) {
  std::vector<Json> dumps = JsonLines(text);
  // A script's output also holds lines that are not dumps, such as a bot's summary; only objects
  // with a "screen" key are kept, so tests can index dumps by position.
  std::erase_if(dumps,
                [](const Json& line) { return !line.is_object() || !line.contains("screen"); });
  return dumps;
}

// The texts of the button named `name` on a dumped screen.
Json ButtonTexts(const Json& dump, const std::string& name) {
  // A button can carry several names, and a match on one of them is enough. The null returned when
  // none matches lets callers test whether a button is present.
  for (const Json& button : dump["buttons"]) {
    for (const Json& each : button["names"]) {
      if (each == name) return button["texts"];
    }
  }
  return nullptr;
}

TEST_F(PracticePlayTest, AScriptReachesThePracticeByItsButtonsAndTheOptionsAreRemembered) {
  const std::string open = "tap Amazing Grace\nwait 3\ntap Practice\nwait 2\n";
  // From the default tempo of 100, two TempoDown taps give 90; one Ladder tap gives 5, and two
  // Section taps reach the middle third, saved as section=2. The four dumps show the chosen
  // options, the summary, the reopened options and the menu.
  const ToolResult result =
      Script("wait 3\ntap DailyLater\nwait 1\n" + open +
             "tap TempoDown\ntap TempoDown\ntap Ladder\ntap Wait\ntap Accompaniment\n"
             "tap Metronome\ntap Section\ntap Section\ndump\ntap Start\nwait 3\n"
             "bot perfect\ntap StopAutoPlay\nwait 3\ndump\ntap Menu\nwait 3\n" +
             open + "dump\ntap Back\nwait 3\ndump\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Json> dumps = Dumps(result.out);
  ASSERT_EQ(dumps.size(), 4u) << result.out;
  EXPECT_EQ(dumps[0]["screen"], "PracticeUI");
  EXPECT_EQ(ButtonTexts(dumps[0], "Section"), Json::array({"Middle third"}));
  EXPECT_EQ(dumps[1]["screen"], "PracticeSummary");
  EXPECT_NE(ButtonTexts(dumps[1], "Again"), nullptr);
  // The song's practice screen opens again on the options chosen last.
  EXPECT_EQ(dumps[2]["screen"], "PracticeUI");
  for (const auto& [name, text] :
       std::vector<std::pair<std::string, std::string>>{{"Section", "Middle third"},
                                                        {"Ladder", "+5%"},
                                                        {"Wait", "On"},
                                                        {"Accompaniment", "Off"},
                                                        {"Metronome", "On"}}) {
    EXPECT_EQ(ButtonTexts(dumps[2], name), Json::array({text})) << name;
  }
  const auto profile = Profile();
  ASSERT_TRUE(profile);
  ASSERT_EQ(profile->listPractice.size(), 1u);
  EXPECT_EQ(profile->listPractice[0].options,
            "tempo=90,section=2,ladder=5,wait,noaccomp,metronome");
  // The song's row took a life, which each Practice button gave back.
  EXPECT_EQ(dumps[3]["menu"]["lives"], "20");
}

TEST_F(PracticePlayTest, TilesTappedOnTheStripAreTheSectionThePracticeLoops) {
  // The second tile may come before the first: the section runs between them either way.
  const ToolResult result = Script(
      "wait 3\ntap DailyLater\nwait 1\ntap Amazing Grace\nwait 3\ntap Practice\nwait 2\n"
      "tap StripTile6\ndump\ntap StripTile3\ndump\ntap Start\nwait 3\nbot perfect\n"
      "wait 8\ndump\ntap StopAutoPlay\nwait 3\ndump\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Json> dumps = Dumps(result.out);
  ASSERT_EQ(dumps.size(), 4u) << result.out;
  EXPECT_EQ(ButtonTexts(dumps[0], "Section"), Json::array({"From tile 6…"}));
  EXPECT_EQ(ButtonTexts(dumps[1], "Section"), Json::array({"Chosen tiles 3-6"}));
  // Four tiles last a few seconds: still playing long after, the run has gone round them again.
  EXPECT_EQ(dumps[2]["screen"], "MainGame");
  EXPECT_EQ(dumps[2]["run"]["state"], "playing");
  EXPECT_EQ(dumps[3]["screen"], "PracticeSummary");
  const auto profile = Profile();
  ASSERT_TRUE(profile);
  ASSERT_EQ(profile->listPractice.size(), 1u);
  EXPECT_EQ(profile->listPractice[0].options, "tempo=100,section=3-6");
}

// The highest number among the strip's tiles on a dumped screen.
int LastStripTile(const Json& dump) {
  // Stays 0 when the screen shows no strip tiles.
  int last = 0;
  for (const Json& button : dump["buttons"]) {
    for (const Json& name : button["names"]) {
      const std::string text = name.get<std::string>();
      // The prefix test passes over names such as StripPart10. "StripTile" is nine characters
      // long, so substr(9) leaves the number: "StripTile12" gives 12.
      if (text.rfind("StripTile", 0) == 0) last = std::max(last, std::stoi(text.substr(9)));
    }
  }
  return last;
}

// The longest catalogue song has a couple of hundred tiles: its last part and two pages later,
// its last tiles are on the strip, each as wide as the marks of a short song.
TEST_F(PracticePlayTest, ALongSongsStripReachesASectionNearItsEnd) {
  const std::string song = std::string(KEYSTRIDE_SOURCE_DIR) + "/content/songs/turkish_march.mid";
  const std::string toTheEnd =
      "wait 3\ntap Practice\nwait 2\ndump\ntap StripPart10\ntap StripLater\ntap StripLater\n";
  // Clears the folder first, so the second call doesn't open on options remembered from the first
  // and the same taps lead to the same tiles.
  auto play = [&](const std::string& then) {
    std::filesystem::remove_all(data_);
    const ToolResult result =
        RunProgram(KEYSTRIDE_GAME,
                   {"--headless", "--data-dir", data_.string(), "--now", std::to_string(kNow),
                    "--ads", "off", "--seconds", "20", "--midi", song, "--ui-script", "-"},
                   toTheEnd + then + "dump\n");
    // EXPECT, because a gtest ASSERT returns without a value and can't be used in a lambda that
    // returns dumps.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return Dumps(result.out);
  };
  // This first play only finds the number of the last tile, which the second one needs for its
  // taps.
  const std::vector<Json> seen = play("");
  ASSERT_EQ(seen.size(), 2u);
  // Eight tiles show at a time, from the first; ten parts cover the song.
  EXPECT_EQ(LastStripTile(seen[0]), 8);
  EXPECT_NE(ButtonTexts(seen[0], "StripPart10"), nullptr);
  const int last = LastStripTile(seen[1]);
  ASSERT_GT(last, 200);

  // Six tiles, both ends included: a last tile of 210 would give 205-210. They are tapped last one
  // first.
  const std::string from = std::to_string(last - 5);
  const std::string to = std::to_string(last);
  const std::vector<Json> chosen = play("tap StripTile" + to + "\ntap StripTile" + from + "\n");
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(ButtonTexts(chosen[1], "Section"), Json::array({"Chosen tiles " + from + "-" + to}));
  // Choosing the section must not scroll the strip away from the song's end.
  EXPECT_EQ(LastStripTile(chosen[1]), last);
}

}  // namespace
}  // namespace keystride::testing
