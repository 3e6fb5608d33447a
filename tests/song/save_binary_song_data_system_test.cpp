/*
 * Checks how tile records are saved, read back and refused. Records from MakeSong go to disk
 * through SaveBinarySongDataSystem and return through its loaders, while the fixture captures log
 * lines, so the tests can judge both the result and what was reported. TileCacheTest keeps the
 * writable and resource folders apart under one root; WriteText and ReadText reach the same files
 * directly, to plant damaged or misplaced ones and to compare bytes. FileSizeLimit makes a save
 * fail partway.
 */
#include "song/save_binary_song_data_system.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/test_world.h"

namespace keystride {
namespace {

namespace fs = std::filesystem;

// Creates the folders first, since ofstream does not. The temporary stream is closed at the end of
// its statement, so the file is complete on return.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Tiles follow one another, each 0.5 seconds and 240 ticks long, so tile 1 is a LongNote that
// starts at 0.5 and 240. A tileCount of 0 gives a song without tiles.
SongTileData MakeSong(int version, int tileCount = 2) {
  auto song = std::make_shared<SongDataModel>();
  song->ID = 7;
  // u with umlaut, an en dash, two Korean letters and a byte that is not UTF-8.
  song->name = "F\xc3\xbcr Elise \xe2\x80\x93 \xec\x9b\x94\xea\xb4\x91 \xff";
  song->storeID = "song-1";
  song->version = version;
  song->tickPerTile = 240;
  song->speedPerStar = {1.1f, 1.25f};
  song->type = SongItemType::Hot;
  SongTileData data;
  data.songDataModel = song;
  for (int i = 0; i < tileCount; ++i) {
    TileData& tile = data.titledata.emplace_back();
    // The values are timeAppear, nodeID, duration, durationInTick, tickAppear and volume. For i =
    // 1 this is the note with nodeID 61 that the round trip test finds in titledata[1].
    data.titledata.AddNote({0.5f * i, 60 + i, 0.25f, 120, 240 * i, 0.8f});
    data.titledata.AddNote({0.5f * i, 64, 0.5f, 240, 240 * i, 1});
    tile.type = i % 2 ? TileType::LongNote : TileType::Normal;
    tile.subType = TileType::Dual;
    tile.startTime = 0.5f * i;
    tile.startTimeInTicks = 240.0f * i;
    tile.durationInTicks = 240;
    tile.duration = 0.5f;
  }
  return data;
}

// A world whose writable folder is root/data and whose resources are root/resources, so a test
// can place files just outside either.
class TileCacheTest : public ::testing::Test {
 protected:
  TileCacheTest() {
    EngineOptions options;
    options.clock = std::make_unique<ManualClock>();
    options.writableDir = data();
    options.resourcesDir = resources();
    options.targetFrameRate = 0;
    engine_ = std::make_unique<Engine>(std::move(options));
    // Added once the engine exists, so lines logged during its construction are not captured.
    // Levels other than Warning go to infos.
    listener_ = Log::AddListener([this](LogLevel level, const std::string& text) {
      (level == LogLevel::Warning ? warnings : infos).push_back(text);
    });
  }
  // The listener captures this, so it has to go before the vectors it writes to are destroyed.
  ~TileCacheTest() override { Log::RemoveListener(listener_); }

  fs::path root() const { return world_.dataDir(); }
  fs::path data() const { return root() / "data"; }
  fs::path resources() const { return root() / "resources"; }

  std::vector<std::string> warnings;
  std::vector<std::string> infos;

 private:
  // Declared before engine_, so the engine is destroyed first, while the world still exists.
  testing::TestWorld world_;
  std::unique_ptr<Engine> engine_;
  int listener_ = 0;
};

// Pins the exact text: key order, floats with a decimal point, integers without one, the song type
// as a number, and a songDataModel object filled with defaults.
TEST_F(TileCacheTest, FileFormOfAnEmptyRecord) {
  EXPECT_EQ(SaveBinarySongDataSystem::ToFileText(SongTileData{}),
            R"({"songDataModel":{"ID":0,"name":"","author":"","songURL":"","mp3URL":"",)"
            R"("storeID":"","version":0,"pricePrimary":0,"starsToUnlock":0,"maxBPM":0.0,)"
            R"("tickPerTile":0,"speedModifier":0.0,"speedPerStar":[],"type":0,"difficulty":0.0},)"
            R"("titledata":[],"BPM":0.0,"tickPerQuarterNote":0,"denominator":0})");
}

// A record that reads but that no run can play is made again from the song.
TEST_F(TileCacheTest, ARecordThatMakesNoSenseIsNotUsed) {
  SongTileData tooTall = MakeSong(3);
  tooTall.titledata[1].durationInTicks = 2147483647;
  SongTileData noLength = MakeSong(3);
  noLength.songDataModel->tickPerTile = 0;
  SongTileData unknownKind = MakeSong(3);
  unknownKind.titledata[0].type = static_cast<TileType>(99);
  const std::pair<const char*, SongTileData> cases[] = {{"empty", SongTileData{}},
                                                        {"no tiles", MakeSong(3, 0)},
                                                        {"too tall", tooTall},
                                                        {"no tile length", noLength},
                                                        {"unknown kind", unknownKind}};
  for (const auto& [name, record] : cases) {
    // The save accepts all of these records; it is the load that refuses them, so a readable file
    // alone is not enough.
    ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(record, "odd")) << name;
    EXPECT_FALSE(SaveBinarySongDataSystem::LoadTileData("odd")) << name;
    ASSERT_FALSE(warnings.empty()) << name;
    EXPECT_NE(warnings.back().find("odd.bytes does not make sense; it is made again"),
              std::string::npos)
        << warnings.back();
  }
}

TEST_F(TileCacheTest, SavesAsciiTextAndReadsTheTilesBack) {
  SongTileData song = MakeSong(3);
  std::string path = SaveBinarySongDataSystem::GetSavePath("song-1");
  EXPECT_EQ(path, (data() / "song-1.bytes").string());
  EXPECT_FALSE(SaveBinarySongDataSystem::IsTileDataExist("song-1"));
  ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(song, "song-1"));
  EXPECT_TRUE(SaveBinarySongDataSystem::IsTileDataExist("song-1"));

  std::string text = ReadText(path);
  EXPECT_EQ(text, SaveBinarySongDataSystem::ToFileText(song));
  // One question mark stands for one character, not one byte: the two bytes of the umlaut give
  // one, the three of the dash one, the Korean letters two and the stray 0xFF one.
  EXPECT_NE(text.find(R"("name":"F?r Elise ? ?? ?")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("notes":[{"timeAppear":0.5,"nodeID":61,"duration":0.25,)"
                      R"("durationInTick":120,"tickAppear":240,"volume":0.8},)"),
            std::string::npos)
      << text;

  auto back = SaveBinarySongDataSystem::LoadTileData("song-1");
  ASSERT_TRUE(back && back->songDataModel);
  EXPECT_EQ(back->songDataModel->name, "F?r Elise ? ?? ?");
  EXPECT_EQ(back->songDataModel->version, 3);
  // Floats are compared exactly, so the text must carry enough digits for 1.1f to come back as the
  // same value.
  EXPECT_EQ(back->songDataModel->speedPerStar, (std::vector<float>{1.1f, 1.25f}));
  EXPECT_EQ(back->songDataModel->type, SongItemType::Hot);
  ASSERT_EQ(back->titledata.size(), 2u);
  const TileData& tile = back->titledata[1];
  EXPECT_EQ(tile.type, TileType::LongNote);
  EXPECT_EQ(tile.subType, TileType::Dual);
  EXPECT_EQ(tile.startTimeInTicks, 240.0f);
  ASSERT_EQ(tile.notes.size(), 2u);
  EXPECT_EQ(tile.notes[0].nodeID, 61);
  EXPECT_EQ(tile.notes[0].volume, 0.8f);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(TileCacheTest, AFileOfAnotherVersionIsReturnedAndANewSaveReplacesIt) {
  ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(MakeSong(3), "song-1"));
  auto old = SaveBinarySongDataSystem::LoadTileData("song-1");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->songDataModel->version, 3);  // the caller sees 3 != 4 and prepares again
  ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(MakeSong(4, 1), "song-1"));
  auto fresh = SaveBinarySongDataSystem::LoadTileData("song-1");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->songDataModel->version, 4);
  EXPECT_EQ(fresh->titledata.size(), 1u);
}

TEST_F(TileCacheTest, MissingFileIsSilentDamagedFileIsLogged) {
  EXPECT_EQ(SaveBinarySongDataSystem::LoadTileData("nothing-here"), std::nullopt);
  EXPECT_TRUE(warnings.empty() && infos.empty());
  // In turn: JSON cut off inside the array, an object where the array belongs, bytes that are not
  // JSON, and an empty file.
  for (const char* damaged : {"{\"titledata\":[", "{\"titledata\":{}}", "\xc3\xbc", ""}) {
    SCOPED_TRACE(damaged);
    WriteText(data() / "broken.bytes", damaged);
    warnings.clear();
    EXPECT_EQ(SaveBinarySongDataSystem::LoadTileData("broken"), std::nullopt);
    EXPECT_EQ(warnings.size(), 1u);
  }
}

TEST_F(TileCacheTest, ReadsTheReadOnlyResource) {
  // For the name shipped the resource loader reads songs/shipped.json, in the same text form as
  // the .bytes files of the cache.
  WriteText(resources() / "songs" / "shipped.json",
            SaveBinarySongDataSystem::ToFileText(MakeSong(2)));
  auto shipped = SaveBinarySongDataSystem::LoadTileDataFromResource("shipped");
  ASSERT_TRUE(shipped);
  EXPECT_EQ(shipped->songDataModel->version, 2);
  EXPECT_EQ(shipped->titledata.size(), 2u);
  EXPECT_FALSE(SaveBinarySongDataSystem::IsTileDataExist("shipped"));  // the cache is separate

  EXPECT_EQ(SaveBinarySongDataSystem::LoadTileDataFromResource("not-shipped"), std::nullopt);
  EXPECT_EQ(infos, (std::vector<std::string>{"No ready-made tiles are packaged for not-shipped"}));
}

TEST_F(TileCacheTest, UnsafeNamesAreNeverUsedAsFileNames) {
  // Valid tile files wait where an unsafe name would lead, so a refusal is not a mere miss.
  std::string valid = SaveBinarySongDataSystem::ToFileText(MakeSong(1));
  // From data, ../outside leads to root/outside.bytes; from resources/songs it leads to
  // resources/outside.json. The name sub/x leads to the two files under sub.
  WriteText(root() / "outside.bytes", valid);
  WriteText(data() / "sub" / "x.bytes", valid);
  WriteText(resources() / "outside.json", valid);
  WriteText(resources() / "songs" / "sub" / "x.json", valid);
  // The entry with a zero byte needs its explicit length of 3; without it the string would end
  // after the a.
  const std::string names[] = {
      "",
      ".",
      "..",
      "../outside",
      "sub/x",
      "sub\\x",
      "/tmp/abs",
      std::string("a\0b", 3),
      "line\nbreak",
      "tab\there",
      "del\x7f",
      "c:drive",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(::testing::PrintToString(name));
    warnings.clear();
    infos.clear();
    // The save must log one warning. infos is not cleared afterwards, so the last check of the
    // loop covers info lines from the save too.
    EXPECT_FALSE(SaveBinarySongDataSystem::SaveTileData(MakeSong(9), name));
    EXPECT_EQ(warnings.size(), 1u);
    warnings.clear();
    EXPECT_FALSE(SaveBinarySongDataSystem::IsTileDataExist(name));
    EXPECT_EQ(SaveBinarySongDataSystem::LoadTileData(name), std::nullopt);
    EXPECT_EQ(SaveBinarySongDataSystem::LoadTileDataFromResource(name), std::nullopt);
    EXPECT_TRUE(warnings.empty() && infos.empty());
  }
  // The refused saves carried version 9, so finding the version 1 text unchanged shows that none
  // of them wrote here.
  EXPECT_EQ(ReadText(root() / "outside.bytes"), valid);
  EXPECT_EQ(ReadText(data() / "sub" / "x.bytes"), valid);
}

// Lowers the file size limit so that writes past it fail, as on a full disk.
class FileSizeLimit {
 public:
  // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with an error instead. Both settings apply to the whole process, so
  // keep the object's scope short.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Only the soft limit moves; with the hard limit unchanged, the destructor can raise it again
    // without privileges.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // Restores the limit first, so the signal stays ignored for as long as the lowered limit holds.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int);
};

TEST_F(TileCacheTest, AFailedSaveLeavesTheOldFileWhole) {
  ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(MakeSong(3, 1), "song-1"));
  std::string old = ReadText(data() / "song-1.bytes");
  // The first file must fit under the limit. The second save cannot: its 400 notes take more than
  // 90 bytes each, far beyond 4096.
  ASSERT_LT(old.size(), 4096u);
  bool saved;
  {
    FileSizeLimit limit(4096);
    saved = SaveBinarySongDataSystem::SaveTileData(MakeSong(4, 200), "song-1");
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(ReadText(data() / "song-1.bytes"), old);
  EXPECT_EQ(SaveBinarySongDataSystem::LoadTileData("song-1")->songDataModel->version, 3);
  EXPECT_EQ(std::distance(fs::directory_iterator(data()), {}), 1);  // no temporary file left
}

}  // namespace
}  // namespace keystride
