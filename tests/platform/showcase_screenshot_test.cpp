/*
 * Starts the game binary as a child process and judges it from outside, by its exit code and by
 * the screenshot it writes to a temporary directory.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <set>
#include <string>
#include <vector>

#include "platform/io/storage.h"
#include "platform/render/texture.h"
#include "support/test_world.h"

extern char** environ;

namespace keystride {
namespace {

// Runs the game binary with the arguments; returns its exit code, or -1.
int RunGame(std::vector<std::string> args) {
  args.insert(args.begin(), KEYSTRIDE_GAME);
  std::vector<char*> argv;
  // Pointers are taken only after the insert, which may move the strings; args must then stay
  // unchanged until the spawn returns.
  for (std::string& arg : args) argv.push_back(arg.data());
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, KEYSTRIDE_GAME, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit code and gives -1, which matches neither 0 nor 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShowcaseScreenshotTest, HeadlessRunSavesTheScreenAtTheGivenTime) {
  testing::TempDir dir;
  auto shot = dir.path() / "out.png";
  ASSERT_EQ(RunGame({"--headless", "--resources", (testing::SourceDir() / "resources").string(),
                     "--data-dir", (dir.path() / "data").string(), "--screenshot", shot.string(),
                     "--at", "1", "--showcase"}),
            0);
  auto bytes = Storage::ReadFile(shot);
  ASSERT_TRUE(bytes);
  auto picture = Texture::Decode(*bytes);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 540);
  EXPECT_EQ(picture->height(), 960);
  std::set<uint32_t> colours;
  // Every eighth pixel each way gives 120 rows of 68, enough to count colours without reading the
  // whole picture.
  for (int y = 0; y < 960; y += 8) {
    for (int x = 0; x < 540; x += 8) {
      Color c = *picture->PixelAt(x, y);
      colours.insert(static_cast<uint32_t>(c.r * 255) << 16 |
                     static_cast<uint32_t>(c.g * 255) << 8 | static_cast<uint32_t>(c.b * 255));
    }
  }
  EXPECT_GT(colours.size(), 20u);  // not a blank screen
}

TEST(ShowcaseScreenshotTest, BadCommandLinesAreRefused) {
  // A bad value and an unknown option both end with exit code 2.
  EXPECT_EQ(RunGame({"--frames", "none"}), 2);
  EXPECT_EQ(RunGame({"--no-such-option"}), 2);
}

}  // namespace
}  // namespace keystride
