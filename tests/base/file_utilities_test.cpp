/*
 * Saves, finds, loads and deletes files through the file helpers, and turns records into JSON and
 * back. Relative paths land in the data folder of the fixture's test world, while absolute ones
 * need an extra flag. The fixture also collects log lines, so a test can check both the answer and
 * what was reported. Failures are expected as an empty optional, not as an exception.
 */
#include "base/file_utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "core/game_config_model.h"
#include "core/game_data_model.h"
#include "platform/core/log.h"
#include "support/test_world.h"

namespace keystride {
namespace {

namespace fs = std::filesystem;

class FileUtilitiesTest : public ::testing::Test {
 protected:
  // The listener is added last, after the world and the list exist, so lines logged while the
  // world is built are not collected.
  FileUtilitiesTest()
      : listener_(Log::AddListener([this](LogLevel level, const std::string& text) {
          logged.emplace_back(level, text);
        })) {}
  // Runs before the members are destroyed, so no log line can reach a list that is already gone.
  ~FileUtilitiesTest() override { Log::RemoveListener(listener_); }

  // Level and text must both match in full; part of a line does not count.
  bool Logged(LogLevel level, const std::string& text) const {
    return std::find(logged.begin(), logged.end(), std::pair(level, text)) != logged.end();
  }
  std::string Path(const std::string& relative) const {
    return world.dataDir().string() + "/" + relative;
  }
  static Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }
  // Reads with a plain stream, so checks of the stored text do not depend on LoadFile. A missing
  // file reads as an empty string.
  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Keep this order: members are built from the top down, and the listener set up last writes into
  // the list.
  testing::TestWorld world;
  std::vector<std::pair<LogLevel, std::string>> logged;

 private:
  int listener_;
};

TEST_F(FileUtilitiesTest, SaveCreatesNestedFoldersReplacesAndLoadsBack) {
  EXPECT_EQ(FileUtilities::GetWritablePath("a/b/c.txt"), Path("a/b/c.txt"));
  EXPECT_EQ(FileUtilities::SaveFile(B("first version"), "a/b/c.txt"), Path("a/b/c.txt"));
  // Saving over an existing file answers the same path as the first save; the load below must then
  // give the new content alone.
  EXPECT_EQ(FileUtilities::SaveFile(B("second"), "a/b/c.txt"), Path("a/b/c.txt"));
  EXPECT_TRUE(FileUtilities::IsFileExist("a/b/c.txt"));
  EXPECT_EQ(FileUtilities::LoadFile("a/b/c.txt"), B("second"));
  EXPECT_TRUE(Logged(LogLevel::Info, "LoadFile " + Path("a/b/c.txt")));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(world.dataDir() / "a/b"), {}), 1);

  FileUtilities::DeleteFile("a/b/c.txt");
  EXPECT_FALSE(FileUtilities::IsFileExist("a/b/c.txt"));
  EXPECT_EQ(FileUtilities::LoadFile("a/b/c.txt"), std::nullopt);
  FileUtilities::DeleteFile("a/b/c.txt");  // already gone: nothing happens
  FileUtilities::DeleteFile("a/b");        // a folder is not a file
  // The folder is empty by now, so a plain filesystem remove would have taken it.
  EXPECT_TRUE(fs::is_directory(world.dataDir() / "a/b"));
  EXPECT_FALSE(FileUtilities::IsFileExist("a/b"));
}

TEST_F(FileUtilitiesTest, AbsolutePathsAreUsedUnchanged) {
  fs::path outside = world.dataDir() / "elsewhere" / "file";
  // Nothing here creates the folder "elsewhere", so an absolute save has to make missing folders
  // too.
  EXPECT_EQ(FileUtilities::SaveFile(B("x"), outside.string(), true), outside.string());
  EXPECT_TRUE(FileUtilities::IsFileExist(outside.string(), true));
  EXPECT_EQ(FileUtilities::LoadFile(outside.string(), true), B("x"));
  EXPECT_FALSE(FileUtilities::IsFileExist(outside.string()));  // taken as relative: not there
}

TEST_F(FileUtilitiesTest, EmptyPathNeverTouchesTheDisk) {
  EXPECT_EQ(FileUtilities::SaveFile(B("x"), ""), std::nullopt);
  EXPECT_EQ(FileUtilities::SaveFileWithPassword("x", "", ""), std::nullopt);
  EXPECT_EQ(FileUtilities::LoadFile(""), std::nullopt);
  EXPECT_FALSE(FileUtilities::IsFileExist(""));
  FileUtilities::DeleteFile("");
  EXPECT_TRUE(fs::is_empty(world.dataDir()));
  // An empty path is refused silently, unlike a failed write, which warns.
  EXPECT_TRUE(logged.empty());
}

TEST_F(FileUtilitiesTest, FailedWriteAnswersNothingAndWarns) {
  ASSERT_TRUE(FileUtilities::SaveFile(B("a file, not a folder"), "blocker"));
  // "blocker" is a file, so no folder of that name can be made to hold "inside".
  EXPECT_EQ(FileUtilities::SaveFile(B("x"), "blocker/inside"), std::nullopt);
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                          [](const auto& line) { return line.first == LogLevel::Warning; }));
  EXPECT_EQ(FileUtilities::LoadFile("blocker"), B("a file, not a folder"));
}

TEST_F(FileUtilitiesTest, RecordsAreCompactJsonInDeclarationOrderAndReadBack) {
  GameDataModel data{12, "song-7"};
  // The empty password keeps the file plain, so its text can be compared directly.
  EXPECT_EQ(FileUtilities::SerializeObjectToFile(&data, "gf0gf9h8", ""), Path("gf0gf9h8"));
  EXPECT_EQ(ReadText(Path("gf0gf9h8")), R"({"numStart":12,"lastPlaySongID":"song-7"})");
  auto back = FileUtilities::DeserializeObjectFromFile<GameDataModel>("gf0gf9h8", "");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->numStart, 12);
  EXPECT_EQ(back->lastPlaySongID, "song-7");

  // Fields left at their defaults are written out too, not skipped.
  GameDataModel empty;
  FileUtilities::SerializeObjectToFile(&empty, "empty", "");
  EXPECT_EQ(ReadText(Path("empty")), R"({"numStart":0,"lastPlaySongID":""})");
}

TEST_F(FileUtilitiesTest, AbsentRecordWritesNothing) {
  // The record type is named because a bare nullptr gives the template nothing to deduce it from.
  EXPECT_EQ(FileUtilities::SerializeObjectToFile<GameDataModel>(nullptr, "gf0gf9h8", ""),
            std::nullopt);
  EXPECT_FALSE(FileUtilities::IsFileExist("gf0gf9h8"));
}

TEST_F(FileUtilitiesTest, MissingFileYieldsNothingAndSaysSo) {
  EXPECT_EQ(FileUtilities::DeserializeObjectFromFile<GameDataModel>("store", ""), std::nullopt);
  EXPECT_TRUE(Logged(LogLevel::Info, Path("store") + " not exist, returning null"));
}

TEST_F(FileUtilitiesTest, TextThatIsNotTheRecordYieldsNothing) {
  // Nothing at all, text that is not JSON, an array in place of an object, a string where a number
  // belongs, and an object cut short.
  for (const char* text :
       {"", "not json", "[1,2]", "{\"numStart\":\"twelve\"}", "{\"numStart\":"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FileUtilities::DeserializeObjectFromText<GameDataModel>(text), std::nullopt);
  }
  EXPECT_TRUE(Logged(LogLevel::Warning, "A saved record is empty; nothing was read from it"));
}

TEST_F(FileUtilitiesTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  auto config = FileUtilities::DeserializeObjectFromText<GameConfigModel>(
      R"({"configVersion":3,"unknownKey":[1],"secondsPerLife":600})");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->configVersion, 3);
  EXPECT_EQ(config->secondsPerLife, 600);
  // From here on the fields are absent from the text, so they show the record's own defaults: 2,
  // true, 0 and an empty list.
  EXPECT_EQ(config->rubyForOnline, 2);
  EXPECT_TRUE(config->flagOnline);
  EXPECT_EQ(config->maxContinuePerGame, 0);
  EXPECT_TRUE(config->dailyrewardDiamonds.empty());
}

}  // namespace
}  // namespace keystride
