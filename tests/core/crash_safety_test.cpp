// Saves killed at random moments: every file the game keeps reads back whole afterwards, as
// the version before the kill or the one after, and the game starts from them.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/file_utilities.h"
#include "core/game_data_model.h"
#include "core/game_manager.h"
#include "core/profile_helper.h"
#include "core/user_data_model.h"
#include "platform/io/settings.h"
#include "platform/io/storage.h"
#include "platform/net/web_request.h"
#include "song/asset_downloader.h"
#include "song/downloaded_asset_database.h"
#include "support/test_world.h"

extern char** environ;

namespace keystride::testing {
namespace {

constexpr const char* kChildDirVariable = "KEYSTRIDE_CRASH_CHILD_DIR";
constexpr const char* kTrialsVariable = "KEYSTRIDE_KILL_TRIALS";
constexpr const char* kCounterKey = "crash.saves";

// What a start of the game reads: the profile, game data, settings and download index, each
// whole. Returns the diamonds of the profile, -1 before the first save.
int ReadBackEverything(const std::filesystem::path& dir) {
  TestWorld world(dir);
  auto profileText = FileUtilities::LoadFileWithPassword(
      FileUtilities::GetWritablePath(GameManager::USER_DATA_FILE), GameManager::ENCRYPTION_KEY,
      true);
  int diamonds = -1;
  if (profileText) {
    auto profile = FromJsonText<UserDataModel>(*profileText);
    EXPECT_TRUE(profile) << "profile: " << *profileText;
    if (profile) diamonds = profile->diamond;
  }
  if (auto game = Storage::ReadFile(dir / GameManager::GAME_STATE_DATA_FILE)) {
    EXPECT_TRUE(FromJsonText<GameDataModel>(std::string(game->begin(), game->end())));
  }
  if (auto index = Storage::ReadFile(dir / AssetDownloader::INDEX_FILE_NAME)) {
    auto read = FromJsonText<DownloadedAssetDatabase>(std::string(index->begin(), index->end()));
    EXPECT_TRUE(read) << "download index";
    if (read) {
      for (const auto& [url, item] : read->assets) {
        EXPECT_TRUE(std::filesystem::exists(dir / item.localPath)) << "the index names a lost copy";
      }
    }
  }
  if (auto settings = Storage::ReadFile(dir / "settings.json")) {
    EXPECT_FALSE(Json::parse(settings->begin(), settings->end(), nullptr, false).is_discarded());
  }
  GameManager::Instance().LoadLocalGameData();  // the start itself
  EXPECT_TRUE(GameManager::Instance().GameData());
  return diamonds;
}

// Run in a child process by the test below: saves every kind of file, with a growing count in
// each, until it is killed.
TEST(CrashSafetyChild, SavesUntilKilled) {
  const char* dir = std::getenv(kChildDirVariable);
  if (!dir) GTEST_SKIP() << "runs only as the child of the kill test";
  const std::filesystem::path source = std::filesystem::path(dir).parent_path() / "source.bin";
  TestWorld world(dir);
  GameManager& game = GameManager::Instance();
  ProfileHelper& profile = ProfileHelper::Instance();
  profile.Initialize({});
  profile.InitializeUserData({});
  game.LoadLocalGameData();
  Settings& settings = world.engine().Service<Settings>();
  // A local file is fetched only under the content address the player configured.
  AssetDownloader::Instance().SetContentURL(WebRequest::FileUrl(source.parent_path()));
  for (int n = settings.GetInt(kCounterKey) + 1;; ++n) {
    profile.SetCurrentDiamond(n);
    game.SaveUserData(false);
    game.SaveGameData();
    settings.SetInt(kCounterKey, n);
    settings.Save();
    ASSERT_TRUE(Storage::WriteFileAtomic(source, std::string(1000 + n % 5000, 'x')));
    bool done = false;
    AssetDownloader::Instance().DownloadAndCacheAsset(
        DownloadKind::Song, WebRequest::FileUrl(source), n, {},
        [&](const std::string&) { done = true; }, [&](const WebRequest&) { done = true; }, true,
        15);
    world.StepUntil([&] { return done; }, 1000);
  }
}

TEST(CrashSafetyTest, EveryFileReadsBackAfterAKillDuringSaves) {
  const char* asked = std::getenv(kTrialsVariable);
  const int trials = asked ? std::atoi(asked) : 150;
  TempDir root;
  const std::filesystem::path dir = root.path() / "data";
  std::filesystem::create_directories(dir);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=CrashSafetyChild.SavesUntilKilled";
  std::string variable = std::string(kChildDirVariable) + "=" + dir.string();
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(variable.data());
  env.push_back(nullptr);
  char* argv[] = {self.data(), filter.data(), nullptr};

  std::mt19937 chance(7);
  std::uniform_int_distribution<int> delayMs(20, 120);
  int lastDiamonds = -1;
  for (int trial = 0; trial < trials; ++trial) {
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, env.data()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(chance)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own, status " << status;
    SCOPED_TRACE("after kill " + std::to_string(trial + 1));
    const int diamonds = ReadBackEverything(dir);
    EXPECT_GE(diamonds, lastDiamonds) << "a save went back to an older version";
    lastDiamonds = diamonds;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(lastDiamonds, 0) << "no save ever finished: the kills came too early";
}

}  // namespace
}  // namespace keystride::testing
