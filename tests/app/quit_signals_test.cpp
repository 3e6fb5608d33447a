#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_world.h"

extern char** environ;

namespace keystride::testing {
namespace {

bool TilesCached(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("ode_to_joy-") && name.ends_with(".bytes")) return true;
  }
  return false;
}

// The game, started headless on a song, quits cleanly on SIGTERM and SIGINT and saves first.
TEST(QuitSignalsTest, TermAndIntQuitThroughTheMainLoopAndSave) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    TempDir data;
    const std::string song = (SourceDir() / "content/songs/ode_to_joy.mid").string();
    std::vector<std::string> args = {KEYSTRIDE_GAME,       "--headless", "--data-dir",
                                     data.path().string(), "--midi",     song};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, KEYSTRIDE_GAME, nullptr, nullptr, argv.data(), environ), 0);
    // The board has started once the song's tiles are cached; a song file's cache is named
    // after its stem and a digest of its content.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!TilesCached(data.path()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(TilesCached(data.path())) << "the board did not start within 30 s";
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(data.path() / "settings.json"));
  }
}

// A script read from standard input blocks the game between lines; a signal still ends it.
TEST(QuitSignalsTest, TermEndsAScriptWaitingOnItsInput) {
  TempDir data;
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> args = {KEYSTRIDE_GAME,       "--headless",  "--data-dir",
                                   data.path().string(), "--ui-script", "-"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, KEYSTRIDE_GAME, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  // Once the answer to the first line is out, the game waits for the next, which never comes.
  ASSERT_EQ(write(in[1], "dump\n", 5), 5);
  std::string answer;
  char c = 0;
  while (answer.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) answer += c;
  EXPECT_NE(answer.find("\"buttons\""), std::string::npos) << answer;
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(in[1]);
  close(out[0]);
}

}  // namespace
}  // namespace keystride::testing
