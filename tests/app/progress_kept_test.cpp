// What the player earned survives every way the game ends and every start that follows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/user_data_model.h"
#include "platform/io/json_record.h"
#include "platform/io/storage.h"
#include "support/run_tool.h"
#include "support/test_world.h"

extern char** environ;

namespace keystride::testing {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kNow = 1767268800;  // 2026-01-01 12:00 UTC

// From the home screen: a song played until a miss, then finished without a continue.
constexpr const char* kPlayAmazingGrace =
    "tap Amazing Grace\nwait 3\nbot miss-at:30\nwait 1\ntap Finish\nwait 8\nback\nwait 2\n";
// From the start: a song played until a miss, past its first star, and its continue offer left
// open; the bot's summary and the dump are printed.
constexpr const char* kToTheOffer =
    "wait 3\ntap DailyLater\nwait 1\ntap Amazing Grace\nwait 3\nbot miss-at:30\nwait 1\ndump\n";

// Runs the program on a script it reads from a pipe, and once it has printed `lines` lines ends
// it with SIGTERM while it waits for a next line that never comes.
ToolResult TermAfter(const std::string& program, std::vector<std::string> args,
                     const std::string& script, size_t lines) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  ToolResult result;
  if (spawned == 0) {
    if (write(in[1], script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
      ADD_FAILURE() << "the script was not written whole";
    }
    char c = 0;
    while (std::count(result.out.begin(), result.out.end(), '\n') < static_cast<long>(lines) &&
           read(out[0], &c, 1) == 1) {
      result.out += c;
    }
    kill(child, SIGTERM);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
      result.exitCode = WEXITSTATUS(status);
    }
  }
  close(in[1]);
  close(out[0]);
  return result;
}

bool HasButton(const Json& dump, const std::string& name) {
  for (const Json& button : dump["buttons"]) {
    for (const Json& each : button["names"]) {
      if (each == name) return true;
    }
  }
  return false;
}

class ProgressKeptTest : public ::testing::Test {
 protected:
  std::optional<UserDataModel> Profile() const {
    auto text = Storage::ReadFile(data_ / GameManager::USER_DATA_FILE);
    if (!text) return std::nullopt;
    return FromJsonText<UserDataModel>(std::string(text->begin(), text->end()));
  }
  // The saved value of an achievement property, or -1.
  int Property(const std::string& name) const {
    auto profile = Profile();
    if (!profile) return -1;
    std::istringstream rows(profile->achievementPropertiesValueCSV);
    for (std::string row; std::getline(rows, row);) {
      if (row.rfind(name + ",", 0) == 0) return std::stoi(row.substr(name.size() + 1));
    }
    return -1;
  }

  std::vector<std::string> GameArgs() const {
    return {"--headless", "--data-dir", data_.string(), "--now", std::to_string(kNow),
            "--ads",      "off",        "--ui-script",  "-"};
  }
  ToolResult Game(const std::string& script) {
    return RunProgram(KEYSTRIDE_GAME, GameArgs(), script);
  }
  std::optional<ScoreItemModel> Best(const std::string& storeID) const {
    auto profile = Profile();
    if (!profile) return std::nullopt;
    for (const ScoreItemModel& item : profile->listHighscore) {
      if (item.itemName == storeID) return item;
    }
    return std::nullopt;
  }

  TempDir dir_;
  fs::path data_ = dir_.path() / "data";
};

TEST_F(ProgressKeptTest, RunsAndAClaimOfASessionLeftThroughTheExitBoxAreThereAtTheNextStart) {
  // Two runs, a claim between them, and out through the exit box with nothing else saving.
  const ToolResult first =
      Game(std::string("wait 3\ntap DailyLater\nwait 1\n") + kPlayAmazingGrace +
           "tap MenuAchievements\nwait 2\ntap AchTabAll\nwait 1\n"
           "tap Claim first_run\nwait 1\ntap MenuHome\nwait 2\n" +
           kPlayAmazingGrace + "back\nwait 1\ndump\ntap Quit\nwait 1\ndump\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::vector<Json> lines = JsonLines(first.out);
  // Each run's end, the exit box; the game ended at Quit, so the last dump never ran.
  ASSERT_EQ(lines.size(), 3u) << first.out;
  EXPECT_EQ(lines[2]["popups"], Json::array({"MessageBoxPopup"}));
  EXPECT_EQ(Property("songFinish"), 2);
  EXPECT_EQ(Property("numTurnPlayed"), 2);

  const ToolResult second = Game(
      "wait 3\ntap DailyLater\nwait 1\ntap MenuAchievements\nwait 2\ntap AchTabAll\nwait 1\n"
      "dump\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::vector<Json> after = JsonLines(second.out);
  ASSERT_EQ(after.size(), 1u) << second.out;
  EXPECT_EQ(after[0]["screen"], "AchievementListUI");
  EXPECT_FALSE(HasButton(after[0], "Claim first_run")) << second.out;  // claimed, not again
  EXPECT_EQ(after[0]["menu"]["diamonds"], "22");  // the new player's 20 and the claim's 2
  EXPECT_EQ(after[0]["menu"]["lives"], "18");
  EXPECT_EQ(Property("songFinish"), 2);
}

TEST_F(ProgressKeptTest, ARunLeftOnTheWayIsCountedWhenTheGameQuitsThroughTheExitBox) {
  // Nothing saves between the run's start and the quit but the quit itself.
  const ToolResult result = Game(
      "wait 3\ntap DailyLater\nwait 1\ntap Amazing Grace\nwait 3\nback\nwait 2\nback\nwait 1\n"
      "tap Quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Property("numTurnPlayed"), 1);
  ASSERT_TRUE(Profile());
  EXPECT_EQ(Profile()->life, 19);
}

TEST_F(ProgressKeptTest, ListeningToASongHearsItToTheEndAndReachesTheResultForNoLife) {
  const ToolResult result =
      RunProgram(KEYSTRIDE_GAME,
                 {"--headless", "--data-dir", data_.string(), "--now", std::to_string(kNow),
                  "--play", "amazing_grace", "--bot", "listen", "--seconds", "5", "--summary"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const Json summary = Json::parse(result.out);
  EXPECT_EQ(summary["screen"], "ResultUI");
  EXPECT_EQ(summary["score"], 0);
  EXPECT_EQ(summary["newBest"], false);
  EXPECT_EQ(summary["best"], 0);
  EXPECT_EQ(summary["lives"], 20);  // nothing scored: the life is given back
}

// A run quit with its continue offer open ends as Finish would have ended it: its stars and
// best score are there at the next start, and it counts once.
TEST_F(ProgressKeptTest, ARunQuitAtItsContinueOfferKeepsItsStarsAndBestAndCountsOnce) {
  struct Way {
    const char* name;
    std::function<ToolResult()> quit;
  };
  const std::vector<Way> ways{
      {"SIGTERM", [&] { return TermAfter(KEYSTRIDE_GAME, GameArgs(), kToTheOffer, 2); }},
      {"the script's end", [&] { return Game(kToTheOffer); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    fs::remove_all(data_);
    const ToolResult first = way.quit();
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<Json> lines = JsonLines(first.out);
    ASSERT_EQ(lines.size(), 2u) << first.out;
    ASSERT_EQ(lines[1]["popups"], Json::array({"ContinuePopup"})) << first.out;
    const int score = lines[1]["run"]["score"];
    const int stars = lines[1]["run"]["stars"];
    ASSERT_GE(stars, 1);

    // A start that ends at once: it records no run of its own.
    const ToolResult second = Game("wait 3\ndump\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::optional<ScoreItemModel> best = Best("amazing_grace");
    ASSERT_TRUE(best);
    EXPECT_EQ(best->highestScore, score);
    EXPECT_EQ(best->highestStar, std::min(stars, 3));
    EXPECT_EQ(Property("songFinish"), 1);
    EXPECT_EQ(Property("numTurnPlayed"), 1);
    EXPECT_EQ(Profile()->life, 19);
  }
}

TEST_F(ProgressKeptTest, ARunLeftWithTheBackKeyKeepsItsStarsAndBest) {
  std::vector<std::string> args = GameArgs();
  args.insert(args.begin(), {"--seconds", "25"});  // the bot stops halfway through the song
  const ToolResult first = RunProgram(
      KEYSTRIDE_GAME, args,
      "wait 3\ntap DailyLater\nwait 1\ntap Amazing Grace\nwait 3\nbot perfect\nback\nwait 2\n"
      "dump\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::vector<Json> lines = JsonLines(first.out);
  ASSERT_EQ(lines.size(), 2u) << first.out;
  ASSERT_EQ(lines[0]["state"], "Playing") << first.out;
  const int score = lines[0]["score"];
  ASSERT_GE(lines[0]["stars"].get<int>(), 1);
  EXPECT_EQ(lines[1]["screen"], "HomeUI");
  EXPECT_EQ(lines[1]["menu"]["stars"], "1");

  const std::optional<ScoreItemModel> best = Best("amazing_grace");
  ASSERT_TRUE(best);
  EXPECT_EQ(best->highestScore, score);
  EXPECT_EQ(best->highestStar, 1);
  EXPECT_EQ(Property("songFinish"), 1);
}

// Holds a folder as a running game does, for the life of the object.
class HeldFolder {
 public:
  explicit HeldFolder(const fs::path& folder) {
    fs::create_directories(folder);
    descriptor_ = ::open((folder / "keystride.lock").c_str(), O_RDWR | O_CREAT, 0644);
    EXPECT_EQ(::flock(descriptor_, LOCK_EX | LOCK_NB), 0);
  }
  ~HeldFolder() { ::close(descriptor_); }

 private:
  int descriptor_ = -1;
};

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ProgressKeptTest, ASecondGameOrToolOnTheSameFolderSaysSoInOneLineAndTouchesNothing) {
  {
    HeldFolder held(data_);
    const ToolResult game = Game("wait 1\n");
    EXPECT_EQ(game.exitCode, 1);
    EXPECT_EQ(game.out, "");
    EXPECT_EQ(game.err, "keystride: another Keystride is using " + data_.string() + "\n");
    EXPECT_EQ(Entries(data_), std::vector<std::string>{"keystride.lock"});

    const std::string song = (SourceDir() / "content/songs/ode_to_joy.mid").string();
    const ToolResult tool = RunTool({"import-midi", song, "--out", (data_ / "mine.mid").string()});
    EXPECT_EQ(tool.exitCode, 1);
    EXPECT_EQ(tool.err, "keystride-tool: another Keystride is using " + data_.string() + "\n");
    EXPECT_EQ(Entries(data_), std::vector<std::string>{"keystride.lock"});
  }
  // Let go (a game that quits, or one that was killed): the next start plays.
  const ToolResult game = Game("wait 3\ndump\n");
  ASSERT_EQ(game.exitCode, 0) << game.err;
  EXPECT_EQ(JsonLines(game.out).size(), 1u);
  EXPECT_TRUE(fs::exists(data_ / GameManager::USER_DATA_FILE));
}

}  // namespace
}  // namespace keystride::testing
