/*
 * Builds files in a temporary folder and checks how Storage clears leftovers, limits reads and
 * picks output paths, and how Settings starts from a file it can't use. Each test makes its own
 * TempDir, so what one writes can't reach another. Refusals show as an empty result; where the
 * reason matters, it is read from the captured log or the error string.
 */
#include "platform/io/storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/io/settings.h"
#include "support/log_capture.h"
#include "support/test_world.h"

namespace keystride {
namespace {

TEST(StorageTest, CopiesOfInterruptedSavesAreRemovedAtStartAndNothingElse) {
  testing::TempDir dir;
  const auto kept = {"profile", "notes.tmp-abc", "x.tmp-", "songs/a.mid"};
  // A leftover has digits after ".tmp-". "abc" or nothing there marks a file to keep, and
  // "songs/a.mid.tmp-9" shows that subfolders are searched too.
  const auto stale = {"profile.tmp-123", "songs/a.mid.tmp-9"};
  for (const char* name : kept) ASSERT_TRUE(Storage::WriteFileAtomic(dir.path() / name, "x"));
  for (const char* name : stale) ASSERT_TRUE(Storage::WriteFileAtomic(dir.path() / name, "x"));

  // Constructing Storage does the clearing, so both sets of files have to exist by now.
  Storage storage(dir.path(), {});
  for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  for (const char* name : stale) EXPECT_FALSE(std::filesystem::exists(dir.path() / name)) << name;
}

TEST(StorageTest, FilesLargerThanTheirLimitAreRefusedBeforeReading) {
  testing::TempDir dir;
  const auto sparse = dir.path() / "profile";
  {
    // The inner scope closes the stream, so the file has its full size before it is read.
    std::ofstream out(sparse, std::ios::binary);
    out.seekp((int64_t{2} << 30) - 1);  // 2 GB with no block behind it
    out.put('x');
  }
  testing::LogCapture log;
  EXPECT_FALSE(Storage::ReadFile(sparse, 1 << 20));
  EXPECT_TRUE(log.HasContaining("is too large to read (2147483648 bytes; at most 1048576)"));
  std::string error;
  EXPECT_FALSE(Storage::ReadFile(sparse, 16, &error));
  EXPECT_NE(error.find("too large"), std::string::npos);

  ASSERT_TRUE(Storage::WriteFileAtomic(dir.path() / "small", "12345"));
  // The limit is inclusive: five bytes pass a limit of 5 and fail one of 4.
  EXPECT_EQ(Storage::ReadFile(dir.path() / "small", 5)->size(), 5u);
  EXPECT_FALSE(Storage::ReadFile(dir.path() / "small", 4));
}

TEST(StorageTest, PipesFoldersAndDevicesAreNotRead) {
  testing::TempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(Storage::ReadFile(fifo));  // with no writer, opening it would wait for ever
  EXPECT_FALSE(Storage::ReadFile(dir.path()));
  // Reading this device never reaches an end.
  EXPECT_FALSE(Storage::ReadFile("/dev/zero"));
}

TEST(StorageTest, OutputTargetsAreMissingOrRegularFilesAndLinksLeadToTheirFile) {
  testing::TempDir dir;
  ASSERT_TRUE(Storage::WriteFileAtomic(dir.path() / "real.png", "old"));
  std::filesystem::create_symlink(dir.path() / "real.png", dir.path() / "link.png");
  std::filesystem::create_symlink(dir.path() / "nothing", dir.path() / "broken.png");
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  std::string error;
  EXPECT_EQ(Storage::OutputTarget(dir.path() / "new.png", error), dir.path() / "new.png");
  EXPECT_EQ(Storage::OutputTarget(dir.path() / "real.png", error), dir.path() / "real.png");
  EXPECT_EQ(Storage::OutputTarget(dir.path() / "link.png", error), dir.path() / "real.png");
  const std::pair<std::filesystem::path, std::string> refused[] = {
      {dir.path(), " is a folder"},
      {"/dev/full", " is not a regular file"},
      {dir.path() / "fifo", " is not a regular file"},
      {dir.path() / "broken.png", " is a link to nothing"},
  };
  for (const auto& [path, reason] : refused) {
    // Cleared so that a message from the row before can't pass for this one's.
    error.clear();
    EXPECT_FALSE(Storage::OutputTarget(path, error)) << path;
    EXPECT_EQ(error.find(path.string() + reason), 0u) << error;
  }
}

TEST(StorageTest, ADeeplyNestedSettingsFileStartsWithNoSettings) {
  testing::TempDir dir;
  const auto path = dir.path() / "settings.json";
  // The brackets balance, so the JSON is well formed and depth alone makes it unreadable.
  const size_t levels = 100000;
  ASSERT_TRUE(Storage::WriteFileAtomic(
      path, "{\"a\":" + std::string(levels, '[') + std::string(levels, ']') + "}"));
  testing::LogCapture log;
  Settings settings(path.string());
  EXPECT_FALSE(settings.HasKey("a"));
  EXPECT_TRUE(log.HasContaining("is unreadable; starting with no settings"));
  settings.SetInt("kept", 1);
  EXPECT_TRUE(settings.Save());
  // A fresh Settings reads 1, not the default 0, so the save replaced the unreadable file.
  EXPECT_EQ(Settings(path.string()).GetInt("kept", 0), 1);
}

}  // namespace
}  // namespace keystride
