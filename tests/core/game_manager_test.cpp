/*
 * Drives the game manager through starts, loads, saves and bus messages, and checks the files, log
 * lines and helper state that result. GameManagerTest runs with the game's packaged resources,
 * while OwnResourcesTest starts from a resource folder that the test fills itself. Tests that
 * announce a message call Initialize first and then step the world, because the effect comes on a
 * later frame. The managers are reached as shared instances, so what one call loads is what the
 * next one saves.
 */
#include "core/game_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "achievements/achievement_helper.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/camera.h"
#include "player_data_fixture.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;

// One property that starts at 0, with an empty tag. The achievement table below names it in its
// condition, so the two tables belong together.
constexpr const char* kProperties = "ID,initValue,tag\nsongFinish,0,\n";
// One active achievement whose condition is songFinish=1; hidden and tag are left empty.
constexpr const char* kAchievements =
    "ID,title,description,icon,conditions,rewards,active,hidden,tag\n"
    "finish_1,t,d,i,songFinish=1,diamond:1,1,,\n";

// A missing file gives a marker instead of an empty string, so a failed comparison tells it from
// an empty file.
std::string Read(const std::string& path) {
  auto bytes = Storage::ReadFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

std::string Writable(const char* name) {
  return FileUtilities::GetWritablePath(name);
}

class GameManagerTest : public testing::PlayerDataTest {};

TEST_F(GameManagerTest, EachStartIsCountedAndSavedAtOnce) {
  LogCapture log;
  game().LoadLocalGameData();
  game().SaveGameData();
  // With no file to read, a new record is made and this start is counted in it: 0 becomes 1.
  EXPECT_EQ(game().GameData()->numStart, 1);
  EXPECT_TRUE(log.Has("No local game data found, creating new one..."));
  EXPECT_EQ(Read(Writable(GameManager::GAME_STATE_DATA_FILE)),
            R"({"numStart":1,"lastPlaySongID":""})");

  // A second world over the same folder acts as the next start: it reads numStart 1 from the file
  // and counts on to 2.
  testing::TestWorld later(world.dataDir());
  // Opened after the first start, so the line logged back then is not in it.
  LogCapture quiet;
  GameManager::Instance().printDebug = false;
  GameManager::Instance().LoadLocalGameData();
  EXPECT_EQ(GameManager::Instance().GameData()->numStart, 2);
  EXPECT_FALSE(quiet.HasContaining("No local game data"));
}

using testing::OwnResourcesTest;

TEST_F(OwnResourcesTest, WithoutPackagedTablesEveryLoaderFallsBack) {
  LogCapture log;
  game().LoadLocalGameVersions();
  game().LoadGameConfigDataFromLocal();
  bool localised = false, achieved = false;
  // The first callback must run even though there is no table, so that a caller waiting for it can
  // go on. The second may be left empty.
  game().RefreshLocalizationData([&] { localised = true; }, {});
  game().LoadLocalAchievementData();
  game().RefreshAchievementData([&] { achieved = true; }, {});

  EXPECT_EQ(game().VersionsData()->store, 0);
  // No config file was read, so these are the defaults of the config record.
  EXPECT_EQ(game().GameConfigs()->rubyForOnline, 2);
  EXPECT_TRUE(game().GameConfigs()->flagOnline);
  EXPECT_EQ(game().GameConfigs()->maxContinuePerGame, 0);
  EXPECT_TRUE(localised);
  EXPECT_FALSE(game().LocalizationData());
  EXPECT_TRUE(log.Has("Could not load localization data"));
  EXPECT_TRUE(achieved);
  EXPECT_TRUE(log.Has("Can't read achievement data from resource =.="));
  EXPECT_TRUE(AchievementHelper::Instance().GetListAchievements().empty());
}

TEST_F(OwnResourcesTest, PackagedTablesAreReadAndNeverCopiedToDisk) {
  Resource("version.json", R"({"config":4,"store":9})");
  Resource("config.json", R"({"secondsPerLife":240,"dailyrewardLives":[1,2]})");
  Resource("Localization.csv", "Key,English\nhello,Hello\n");
  fs::create_directories(resources.path() / "Configs");
  Resource("Configs/achievementProperties.csv", kProperties);
  Resource("Configs/achievement.csv", kAchievements);
  game().LoadLocalGameVersions();
  game().LoadGameConfigDataFromLocal();
  game().RefreshLocalizationData({}, {});
  game().LoadLocalAchievementData();
  game().RefreshAchievementData({}, {});

  EXPECT_EQ(game().VersionsData()->config, 4);
  EXPECT_EQ(game().VersionsData()->store, 9);
  EXPECT_EQ(game().GameConfigs()->secondsPerLife, 240);
  EXPECT_EQ(game().GameConfigs()->dailyrewardLives, (std::vector<int>{1, 2}));
  // The packaged config has no such key, so the list stays empty while the keys it does have are
  // taken over.
  EXPECT_TRUE(game().GameConfigs()->dailyrewardDiamonds.empty());
  ASSERT_TRUE(game().LocalizationData());
  const Bytes& table = *game().LocalizationData();
  EXPECT_EQ(std::string(table.begin(), table.end()), "Key,English\nhello,Hello\n");
  EXPECT_EQ(AchievementHelper::Instance().GetListAchievements().size(), 1u);
  // Only tables read from disk are written back.
  game().SaveAchievementData();
  EXPECT_FALSE(fs::exists(data.path() / GameManager::ACHIEVEMENT_DATA_FILE));
  EXPECT_FALSE(fs::exists(data.path() / GameManager::ACHIEVEMENT_PROPERTY_DATA_FILE));
}

TEST_F(GameManagerTest, DamagedAchievementTablesOnDiskGiveWayToThePackagedOnes) {
  // The length is given, so this really holds 100 zero bytes. The string_view below keeps that
  // length, where a C string would end at the first zero.
  const std::string damaged(100, '\0');
  for (const char* file :
       {GameManager::ACHIEVEMENT_PROPERTY_DATA_FILE, GameManager::ACHIEVEMENT_DATA_FILE}) {
    ASSERT_TRUE(Storage::WriteFileAtomic(Writable(file), std::string_view(damaged)));
  }
  LogCapture log;
  LoadProfile();
  game().LoadLocalAchievementData();
  game().RefreshAchievementData({}, {});
  EXPECT_TRUE(log.Has("The saved achievement tables do not read; using the packaged ones"));
  // Tells the sources apart: the packaged table has more than ten achievements, the damaged files
  // yield none.
  EXPECT_GT(AchievementHelper::Instance().GetListAchievements().size(), 10u);
}

TEST_F(GameManagerTest, AchievementTablesOnDiskWinAndValuesAreSavedWithTheProfile) {
  ASSERT_TRUE(Storage::WriteFileAtomic(Writable(GameManager::ACHIEVEMENT_PROPERTY_DATA_FILE),
                                       std::string_view(kProperties)));
  ASSERT_TRUE(Storage::WriteFileAtomic(Writable(GameManager::ACHIEVEMENT_DATA_FILE),
                                       std::string_view(kAchievements)));
  // Just the achievement dump is put on disk, so the property dump must load as an empty string.
  ASSERT_TRUE(Storage::WriteFileAtomic(Writable(GameManager::ACHIEVEMENT_DATA_DUMP_FILE),
                                       std::string_view("finish_1,1,\n")));
  LoadProfile();
  game().LoadLocalAchievementData();
  EXPECT_EQ(game().rawAchievementDump(), "finish_1,1,\n");
  EXPECT_EQ(game().rawPropertyDump(), "");
  game().RefreshAchievementData({}, {});
  AchievementHelper& achievements = AchievementHelper::Instance();
  // A single achievement proves that the table on disk was used, as the packaged one is far
  // longer.
  ASSERT_EQ(achievements.GetListAchievements().size(), 1u);
  EXPECT_EQ(achievements.GetListAchievements()[0]->ID, "finish_1");

  // The property starts at 0, so this brings it to 3, and the saved dump must contain
  // "songFinish,3".
  achievements.LogAchievement("songFinish", 3);
  game().SaveAchievementValue();
  std::string properties = Read(Writable(GameManager::ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE));
  EXPECT_EQ(properties, achievements.DumpCurrentProperties());
  EXPECT_NE(properties.find("songFinish,3"), std::string::npos);
  // The same text goes to the dump file and into the profile, which lets a profile restore the
  // values later.
  EXPECT_EQ(profile().AchievementPropertiesCSV(), properties);
  EXPECT_EQ(profile().AchievementUnlockedAndClaimedCSV(),
            Read(Writable(GameManager::ACHIEVEMENT_DATA_DUMP_FILE)));
  game().SaveAchievementData();  // the tables read from disk are written back unchanged
  EXPECT_EQ(Read(Writable(GameManager::ACHIEVEMENT_DATA_FILE)), kAchievements);
}

TEST_F(GameManagerTest, AnEmptyPropertyDumpStillSavesTheAchievementDump) {
  // The property table has a header and no rows, so its dump is empty and no file is written for
  // it. The achievement dump must not be skipped along with it.
  AchievementHelper::Instance().InitializeWithCSV("ID,initValue,tag\n", kAchievements);
  LoadProfile();
  game().SaveAchievementValue();
  EXPECT_FALSE(fs::exists(Writable(GameManager::ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE)));
  EXPECT_NE(Read(Writable(GameManager::ACHIEVEMENT_DATA_DUMP_FILE)).find("finish_1"),
            std::string::npos);
}

TEST_F(GameManagerTest, ConflictSolvedRestoresTheProfilesAchievementValues) {
  game().Initialize();
  AchievementHelper::Instance().InitializeWithCSV(kProperties, kAchievements);
  LoadProfile();
  LogCapture log;
  // The first message finds a profile without achievement values, so the handler logs that and
  // leaves things as they are.
  MessageBus::Annouce(
      std::make_shared<Message>(Message{MessageBusType::UserDataConflictSolved, {}}));
  world.Step();
  EXPECT_TRUE(log.Has(
      "Achievement data is null or empty when trying to solve user data conflict. Skipping..."));

  profile().SetAchievementPropertiesCSV("ID,value\nsongFinish,7\n");
  profile().SetAchievementUnlockedAndClaimedCSV("ID,unlocked,claimed\nfinish_1,1,1\n");
  // The same message again, now with both texts in the profile: songFinish goes from 0 to 7 and
  // finish_1 becomes claimed.
  MessageBus::Annouce(
      std::make_shared<Message>(Message{MessageBusType::UserDataConflictSolved, {}}));
  world.Step();
  EXPECT_EQ(AchievementHelper::Instance().AchievementManager().GetPropertyValue("songFinish"), 7);
  EXPECT_EQ(game().rawPropertyDump(), "ID,value\nsongFinish,7\n");
  EXPECT_TRUE(AchievementHelper::Instance().GetListAchievements()[0]->isClaimed);
}

TEST_F(GameManagerTest, PausingAndResumingEachSaveTheProfileTwice) {
  game();  // exists before the pause
  world.engine().SetApplicationPaused(true);
  EXPECT_FALSE(fs::exists(ProfilePath()));  // no profile yet: nothing to save
  LoadProfile();
  world.engine().SetApplicationPaused(true);
  // The version rises by one with each save. Two saves on pausing give 2, and two more on resuming
  // give 4.
  EXPECT_EQ(SavedProfile()->dataVersion, 2);
  world.engine().SetApplicationPaused(false);
  EXPECT_EQ(SavedProfile()->dataVersion, 4);
}

TEST_F(GameManagerTest, InitializeMakesTheSolidCameraClearNothing) {
  // Both cameras exist before Initialize runs. The one with the reserved name is changed, and the
  // other keeps its solid colour.
  Camera& solid = world.engine().CreateGameObject(GameManager::SOLID_CAMERA).AddComponent<Camera>();
  Camera& other = world.engine().CreateGameObject("MainCamera").AddComponent<Camera>();
  game().Initialize();
  EXPECT_EQ(solid.clearFlags, CameraClear::Nothing);
  EXPECT_EQ(other.clearFlags, CameraClear::SolidColor);
}

TEST_F(GameManagerTest, UserDataChangedSavesTheProfileOnALaterFrame) {
  game().Initialize();
  LoadProfile();
  MessageBus::Annouce(std::make_shared<Message>(Message{MessageBusType::UserDataChanged, {}}));
  // Announcing does not save by itself; the file appears with the next step.
  EXPECT_FALSE(fs::exists(ProfilePath()));
  world.Step();
  // Version 1 means that one message led to exactly one save.
  EXPECT_EQ(SavedProfile()->dataVersion, 1);
}

TEST_F(GameManagerTest, LastPlayedLevelIsRecordedAndSavedOnALaterFrame) {
  game().Initialize();
  game().LoadLocalGameData();
  // The id is reached through the session's current level and its song data, so the whole chain is
  // built here.
  auto level = std::make_shared<LevelDataModel>();
  level->songData = std::make_shared<SongDataModel>();
  level->songData->storeID = "song_7";
  game().SetSessionData(std::make_shared<SessionDataModel>());
  game().SessionData()->currentLevel = level;
  game().StoreLastPlayLevel();
  EXPECT_EQ(game().SessionData()->lastLevel, level);
  EXPECT_EQ(game().GameData()->lastPlaySongID, "song_7");
  // The record has changed in memory, but the file waits for the next frame. This also shows that
  // loading the game data wrote no file.
  EXPECT_FALSE(fs::exists(Writable(GameManager::GAME_STATE_DATA_FILE)));
  world.Step();
  EXPECT_EQ(Read(Writable(GameManager::GAME_STATE_DATA_FILE)),
            R"({"numStart":1,"lastPlaySongID":"song_7"})");
}

// The file that draws labels using the reference font.
std::string ReferenceFontFile() {
  const auto& replacement = GameManager::Instance().referenceFontAtlas()->replacement();
  // No replacement is set until a font has loaded, which gives the empty name.
  return replacement ? replacement->path().filename().string() : "";
}

TEST_F(GameManagerTest, FontIsChosenByLanguageNameInOrder) {
  // The rows run in order and share one font state. "Chinese" matches no font and keeps the one
  // from the row before, so moving it would change what it must show. "toggleKorean" shows that a
  // language name is found inside a longer one.
  const std::pair<const char*, const char*> cases[] = {
      {"Japanese", "fontJapanese.ttf"},      {"Russian", "fontLatin.ttf"},
      {"toggleKorean", "fontKorean.ttf"},    {"Vietnamese", "fontLatin.ttf"},
      {"English Japanese", "fontLatin.ttf"},  // Latin is tested first
      {"Korean", "fontKorean.ttf"},          {"Chinese", "fontKorean.ttf"},  // no change
  };
  for (const auto& [language, font] : cases) {
    game().SetupGameFont(language);
    EXPECT_EQ(ReferenceFontFile(), font) << language;
  }
}

TEST_F(OwnResourcesTest, AFontThatCannotLoadLeavesTheReferenceFontAlone) {
  LogCapture log;
  // The resource folder is empty, so these three calls go through the Korean, Japanese and default
  // font in turn, and none may set a replacement.
  game().SetupGameFont("Korean");
  game().SetupGameFont("Japanese");
  game().SetupGameFont("English");
  EXPECT_TRUE(log.Has("Can't load Korean font from resource. No text will be shown"));
  EXPECT_TRUE(log.Has("Can't load Japanese font from resource. No text will be shown"));
  EXPECT_TRUE(log.Has("Can't load default font from resource. No text will be shown"));
  EXPECT_EQ(ReferenceFontFile(), "");
}

// A page fetches the Japanese and Korean fonts: until one is there, its language's texts show
// in English in the Latin font (never as boxes), and they switch once the font arrives.
TEST_F(OwnResourcesTest, ALanguageWhoseFontIsMissingShowsTheFirstLanguageUntilItArrives) {
  fs::create_directories(resources.path() / "Fonts");
  const fs::path fonts = testing::SourceDir() / "resources" / "Fonts";
  // The link target is made absolute, since a relative one would be looked up from the folder that
  // holds the link.
  fs::create_symlink(fs::canonical(fonts / "fontLatin.ttf"),
                     resources.path() / "Fonts" / "fontLatin.ttf");
  Localization& texts = world.engine().Service<Localization>();
  // English is the first language column, so it is the one shown while the Japanese font is
  // missing.
  ASSERT_TRUE(texts.LoadCSV("Key,English,Japanese\nplay,Play,プレイ\n"));
  ASSERT_TRUE(texts.SetLanguage("Japanese"));
  std::vector<std::string> raised;
  // Subscribed after SetLanguage, so the list holds just what the font setup raises.
  texts.onLanguageChanged.Subscribe(
      [&](const std::string& language) { raised.push_back(language); });
  LogCapture log;
  game().SetupGameFont("Japanese");
  EXPECT_TRUE(log.Has("Can't load Japanese font from resource. No text will be shown"));
  EXPECT_EQ(ReferenceFontFile(), "fontLatin.ttf");
  EXPECT_EQ(texts.Get("play"), "Play");
  EXPECT_EQ(texts.language(), "Japanese");  // still the player's choice

  fs::create_symlink(fs::canonical(fonts / "fontJapanese.ttf"),
                     resources.path() / "Fonts" / "fontJapanese.ttf");
  // The same language is asked for again: the earlier failure must not be remembered, or the font
  // that has now arrived would go unused.
  game().SetupGameFont("Japanese");
  EXPECT_EQ(ReferenceFontFile(), "fontJapanese.ttf");
  EXPECT_EQ(texts.Get("play"), "プレイ");
  // Screens that wrote their texts out are told each time the texts switch.
  EXPECT_EQ(raised, (std::vector<std::string>{"Japanese", "Japanese"}));
}

TEST_F(GameManagerTest, VideoRewardPaysOnlyAnEarnedReward) {
  game().Initialize();
  config().videoAdsReward = 15;
  LoadProfile();
  LogCapture log;
  // Announces and steps in one go, so the message has been handled when send returns.
  auto send = [&](std::any data) {
    MessageBus::Annouce(
        std::make_shared<Message>(Message{MessageBusType::RewardVideoDiamond, std::move(data)}));
    world.Step();
  };
  // Empty braces make an std::any that holds nothing, which differs from one holding false: it is
  // logged and skipped before the loading state is touched.
  send({});
  EXPECT_TRUE(log.Has("Null data in video reward event, skip processing"));
  EXPECT_TRUE(scenes->loading.empty());
  send(false);
  EXPECT_TRUE(log.Has("Video reward view: false"));
  EXPECT_EQ(profile().CurrentDiamond(), 20);
  send(true);
  EXPECT_TRUE(log.Has("============Video reward value: 15"));
  // The balance before was 20, and the configured reward of 15 brings it to 35.
  EXPECT_EQ(profile().CurrentDiamond(), 35);
  EXPECT_EQ(SavedProfile()->diamond, 35);
  // One entry each from the false and the true message, none from the empty one.
  EXPECT_EQ(scenes->loading, (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace keystride
