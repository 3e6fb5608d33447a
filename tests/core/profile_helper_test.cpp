/*
 * Checks the player profile from load to save: defaults for a missing or unreadable file, setters
 * that save and announce, and the push that writes the file. Where stored data is needed, a test
 * writes a UserDataModel before LoadProfile, then changes values through ProfileHelper and reads
 * the JSON back with SavedProfile. Messages are counted after a world step, and Count has to
 * subscribe before the change it counts. Until a profile is loaded, a push writes no file.
 */
#include "core/profile_helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "achievements/achievement_helper.h"
#include "player_data_fixture.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;

class ProfileHelperTest : public testing::PlayerDataTest {};

TEST_F(ProfileHelperTest, FirstStartMakesTwentyLivesAndDiamondsAndSavesVersionOne) {
  LoadProfile();
  ASSERT_TRUE(profile().IsUserDataInitialized());
  EXPECT_EQ(profile().CurrentLife(), 20);  // the capacity of 5 is not known yet
  EXPECT_EQ(profile().CurrentDiamond(), 20);
  EXPECT_EQ(profile().MaxLife(), 5);
  EXPECT_FALSE(fs::exists(ProfilePath()));

  game().SaveUserData(false);
  auto saved = SavedProfile();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->dataVersion, 1);
  EXPECT_EQ(saved->life, 20);
  EXPECT_EQ(saved->lastsyncDevice, game().DeviceID());
  EXPECT_EQ(game().DeviceID().size(), 32u);
}

TEST_F(ProfileHelperTest, SavedProfileIsReadBackInALaterStartWithTheSameDevice) {
  UserDataModel data;
  data.life = 3;
  data.diamond = 77;
  data.listBoughtSongs = {"s1"};
  data.dataVersion = 41;
  data.lastsyncDevice = "another-device";
  WriteProfile(data);
  LoadProfile();
  EXPECT_EQ(profile().CurrentLife(), 3);
  EXPECT_EQ(profile().CurrentDiamond(), 77);
  ASSERT_NE(profile().ListBoughtSongs(), nullptr);
  // The returned pointer leads to the loaded profile's own list, so s2 reaches the file with the
  // next save without a setter.
  profile().ListBoughtSongs()->push_back("s2");
  game().SaveUserData(false);
  std::string device = game().DeviceID();

  // A second world on the same folder acts as a later start: the device id must come back the
  // same, while the file holds version 42, one save after 41, with this device in place of the
  // stored one.
  testing::TestWorld later(world.dataDir());
  EXPECT_EQ(GameManager::Instance().DeviceID(), device);  // kept in the settings store
  auto saved = SavedProfile();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->dataVersion, 42);
  EXPECT_EQ(saved->lastsyncDevice, device);
  EXPECT_EQ(saved->listBoughtSongs, (std::vector<std::string>{"s1", "s2"}));
}

TEST_F(ProfileHelperTest, ThePractisedTempoOnlyRisesAndIsSavedWithTheOptions) {
  UserDataModel data;
  data.life = 3;
  WriteProfile(data);  // a profile from before practice: no list
  LoadProfile();
  EXPECT_EQ(profile().PractisedTempo("s1"), 0);
  EXPECT_EQ(profile().PracticeOptions("s1"), "");
  // The kept value goes 80, 80, 80, 90, 90: a lower tempo or 0 does not replace a higher one.
  for (int tempo : {80, 70, 0, 90, 85}) profile().KeepPractisedTempo("s1", tempo);
  profile().SetPracticeOptions("s2", "tempo=60,section=all");
  profile().KeepPractisedTempo("", 100);  // a song without an id keeps nothing
  EXPECT_EQ(profile().PractisedTempo("s1"), 90);
  EXPECT_EQ(profile().PractisedTempo("s2"), 0);
  game().SaveUserData(false);

  auto saved = SavedProfile();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->life, 3);
  // Two records, in the order the songs were first touched: the tempo of s1 and the options of s2
  // live in one list, and the empty id added none.
  ASSERT_EQ(saved->listPractice.size(), 2u);
  EXPECT_EQ(saved->listPractice[0].itemName, "s1");
  EXPECT_EQ(saved->listPractice[0].bestTempo, 90);
  EXPECT_EQ(saved->listPractice[1].options, "tempo=60,section=all");
}

TEST_F(ProfileHelperTest, DiamondChangeSavesAtOnceOutsideTheGameBoardAndAlwaysAnnounces) {
  Count(MessageBusType::DiamondChanged);
  LoadProfile();
  profile().SetCurrentDiamond(20);  // unchanged: neither saved nor announced
  world.Step();
  EXPECT_FALSE(fs::exists(ProfilePath()));
  EXPECT_EQ(delivered[MessageBusType::DiamondChanged], 0);

  profile().SetCurrentDiamond(25);
  EXPECT_EQ(profile().oldDiamond, 20);
  EXPECT_EQ(SavedProfile()->diamond, 25);
  EXPECT_EQ(SavedProfile()->dataVersion, 1);

  // On the game board the change to 15 stays in memory and the file still says 25. The
  // announcement goes out all the same, making two with the earlier change to 25.
  scenes->mainGame = true;  // a continue bought during a run
  profile().SetCurrentDiamond(15);
  EXPECT_EQ(SavedProfile()->diamond, 25);
  world.Step();
  EXPECT_EQ(delivered[MessageBusType::DiamondChanged], 2);
}

TEST_F(ProfileHelperTest, LifeChangesAreAnnouncedAndNeverClamped) {
  Count(MessageBusType::LifeChanged);
  LoadProfile();
  // Setting the present value is no change, so three calls give two announcements; oldLife then
  // holds -2, the value before 99.
  profile().SetCurrentLife(20);
  profile().SetCurrentLife(-2);
  profile().SetCurrentLife(99);
  EXPECT_EQ(profile().CurrentLife(), 99);
  EXPECT_EQ(profile().oldLife, -2);
  world.Step();
  EXPECT_EQ(delivered[MessageBusType::LifeChanged], 2);
  // Written at once, as diamonds are: a life won or spent must not wait for a later save.
  EXPECT_EQ(SavedProfile()->life, 99);
}

TEST_F(ProfileHelperTest, BeforeTheLoadPropertiesAnswerTheMissingProfileValues) {
  // No profile is loaded here, so the values set are dropped: reads give 0 or empty text, MaxLife
  // falls back to 20, and ListHighScore gives null, which a caller must check before use.
  profile().SetCurrentLife(4);
  profile().SetCurrentDiamond(4);
  profile().SetAchievementPropertiesCSV("x");
  EXPECT_EQ(profile().CurrentLife(), 0);
  EXPECT_EQ(profile().CurrentDiamond(), 0);
  EXPECT_EQ(profile().MaxLife(), 20);
  EXPECT_EQ(profile().AchievementPropertiesCSV(), "");
  EXPECT_EQ(profile().ListHighScore(), nullptr);
  EXPECT_FALSE(profile().IsUserDataInitialized());

  LogCapture log;
  profile().PushUserData(false);
  EXPECT_TRUE(log.Has("Trying to push null data. No-go."));
  EXPECT_FALSE(fs::exists(ProfilePath()));
}

TEST_F(ProfileHelperTest, LinkedProfileGetsTheLinkedCapacity) {
  UserDataModel data;
  data.isLoggedInFacebook = true;
  WriteProfile(data);
  LoadProfile();
  // The link flag stored in the file is enough for the capacity of 10; being logged in at the
  // moment is a separate state and false here.
  EXPECT_EQ(profile().MaxLife(), 10);
  EXPECT_TRUE(profile().HasConnectedFacebook());
  EXPECT_FALSE(profile().IsLoggedInFacebook());
}

TEST_F(ProfileHelperTest, PushStoresTheAchievementDumpsAndThisDevice) {
  AchievementHelper::Instance().InitializeWithCSV("ID,initValue,tag\nsongFinish,0,\n",
                                                  "ID,title,description,icon,conditions,rewards,"
                                                  "active,hidden,tag\nf,t,d,i,songFinish=5,,1,,\n");
  AchievementHelper::Instance().LogAchievement("songFinish", 2);
  LoadProfile();
  profile().PushUserData(true);
  auto saved = SavedProfile();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->achievementPropertiesValueCSV,
            AchievementHelper::Instance().DumpCurrentProperties());
  EXPECT_NE(saved->achievementPropertiesValueCSV.find("songFinish,2"), std::string::npos);
  EXPECT_FALSE(saved->achievementUnlockedAndClaimedCSV.empty());
  EXPECT_EQ(saved->lastsyncDevice, game().DeviceID());
}

TEST_F(ProfileHelperTest, StoredAchievementTextsOutliveAHoldAndAnEmptyEngine) {
  UserDataModel stored;
  stored.achievementPropertiesValueCSV = "ID,value\nsongFinish,7\n";
  stored.achievementUnlockedAndClaimedCSV = "ID,unlocked,claimed\nf,1,0\n";
  WriteProfile(stored);
  LoadProfile();
  profile().PushUserData(false);  // the engine has no tables yet: its dumps are empty
  EXPECT_EQ(SavedProfile()->achievementPropertiesValueCSV, stored.achievementPropertiesValueCSV);
  EXPECT_EQ(SavedProfile()->achievementUnlockedAndClaimedCSV,
            stored.achievementUnlockedAndClaimedCSV);

  AchievementHelper::Instance().InitializeWithCSV("ID,initValue,tag\nsongFinish,0,\n",
                                                  "ID,title,description,icon,conditions,rewards,"
                                                  "active,hidden,tag\nf,t,d,i,songFinish=5,,1,,\n");
  // With tables the dump is no longer empty but says songFinish,0, which would overwrite the
  // stored 7. The hold keeps the stored text in pushes, so it may be lifted only once the engine
  // has its counts back; here nothing restored them, and the next push writes the 0.
  profile().HoldAchievementTexts(true);  // the engine's zeros wait for the restore
  profile().PushUserData(false);
  EXPECT_EQ(SavedProfile()->achievementPropertiesValueCSV, stored.achievementPropertiesValueCSV);
  profile().HoldAchievementTexts(false);
  profile().PushUserData(false);
  EXPECT_EQ(SavedProfile()->achievementPropertiesValueCSV, "ID,value\nsongFinish,0\n");
}

TEST_F(ProfileHelperTest, UnreadableProfileIsKeptAsideBeforeTheNewOneIsSaved) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: a folder stands at the profile's name
  };
  // The volume case is valid JSON and an object, but none of its keys belongs to a profile.
  // Accepting it would give a default profile and lose the old content at the next save.
  const Case cases[] = {
      {"not JSON", "{\"life\":3,\"diam"},
      {"wrong types", R"({"life":"three","diamond":5})"},
      {"not an object", "[1,2]"},
      {"empty file", ""},
      {"none of the profile's fields", R"({"volume":0.5})"},
      {"not a file", std::nullopt},
  };
  for (const Case& c : cases) {
    testing::TestWorld fresh;
    MessageBus::Instance().Initialize();
    std::string path = (fresh.dataDir() / GameManager::USER_DATA_FILE).string();
    if (c.text) {
      ASSERT_TRUE(Storage::WriteFileAtomic(path, *c.text));
    } else {
      fs::create_directories(path);
    }
    LogCapture log;
    ProfileHelper::Instance().InitializeUserData({});
    EXPECT_EQ(ProfileHelper::Instance().CurrentDiamond(), 20) << c.name;
    // The parse error is expected only when there was text to parse: an empty file or a folder is
    // set aside without that message.
    EXPECT_EQ(log.Has("Could not de-serialize user data..."), c.text && !c.text->empty()) << c.name;
    GameManager::Instance().SaveUserData(false);

    // The suffix is the world clock in epoch seconds. A new world per case starts at the same time
    // in its own folder, so one fixed number fits all cases and the kept names do not collide.
    std::string kept = path + ".unreadable-" + std::to_string(1767225600);
    EXPECT_TRUE(log.Has("The unreadable profile was kept as " + kept)) << c.name;
    EXPECT_TRUE(fs::is_regular_file(path)) << c.name;  // the new profile is saved in its place
    if (c.text) {
      EXPECT_EQ(*Storage::ReadFile(kept), Bytes(c.text->begin(), c.text->end())) << c.name;
    } else {
      EXPECT_TRUE(fs::is_directory(kept)) << c.name;
    }
  }
}

}  // namespace
}  // namespace keystride
