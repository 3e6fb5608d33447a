/*
 * Follows the startup from the splash screen to the home screen and checks the order of its steps,
 * a failing step and the state they leave behind. GameInitializer looks at its steps at intervals:
 * a step starts at a check that finds the steps it needs done, and the home screen opens one check
 * after all eight are. Most tests get hold of it early through OpenSplash, change something while
 * it is still working, and then step on until the home screen shows. Files written before the
 * world opens play the part of an earlier run.
 */
#include <gtest/gtest.h>

#include "achievements/achievement_helper.h"
#include "base/file_utilities.h"
#include "core/game_manager.h"
#include "core/profile_helper.h"
#include "core/user_data_model.h"
#include "platform/io/localization.h"
#include "platform/io/storage.h"
#include "platform/net/network.h"
#include "platform/render/font_library.h"
#include "screens/game_initializer.h"
#include "screens/home_scene_controller.h"
#include "screens/song_list_view.h"
#include "screens/splash_screen_controller.h"
#include "screens_fixture.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

using testing::LogCapture;

class GameInitializerTest : public testing::ScreensTest {
 protected:
  // Opens the world and steps until the splash screen and its startup exist.
  GameInitializer& OpenSplash() {
    OpenWorld();
    world().StepUntil([&] { return OnScreen("SplashScreen"); }, 10);
    return splash().initializer();
  }
  // Call this only while the splash screen is on top: for any other screen the cast gives null,
  // which must not be dereferenced.
  SplashScreenController& splash() {
    return *dynamic_cast<SplashScreenController*>(manager().topScreen());
  }
};

TEST_F(GameInitializerTest, StepsRunInOrderWithTheirWaitsThenTheHomeScreenOpens) {
  LogCapture log;
  GameInitializer& startup = OpenSplash();
  SplashScreenController& screen = splash();
  world().Step();
  // One step of eight is done: 1/8 = 0.125.
  EXPECT_FLOAT_EQ(screen.loadProgress(), 0.125f);  // the launch itself is the first step
  using S = InitializeState;
  struct Checkpoint {
    double at;  // seconds since the launch
    std::vector<S> done;
    std::vector<S> waiting;
  };
  // The versions finish between 0.45 and 0.55 s, so the check at 0.6 s starts the configuration,
  // which is done at 0.85 s. The check at 0.9 s then launches the remaining steps, which are still
  // waiting at 0.95 s and done by 1.2 s.
  const Checkpoint checkpoints[] = {
      {0.45, {S::GameStarted}, {S::GameVersions}},
      {0.55, {S::GameVersions}, {S::GameConfigs}},
      // The configuration starts at the first 0.3 s check after the versions, then waits 0.25 s.
      {0.8, {}, {S::GameConfigs}},
      // The next check launches the rest side by side; the game state step needs nothing else.
      {0.95,
       {S::GameConfigs, S::GameStates},
       {S::UserData, S::AchievementData, S::GameLocalization}},
      {1.2, {S::UserData, S::AchievementData, S::GameLocalization}, {}},
  };
  // One step has already run since the launch. Counting it keeps the checkpoints absolute, as each
  // round steps only the difference to the one before.
  double elapsed = 1.0 / 60;
  for (const Checkpoint& checkpoint : checkpoints) {
    world().StepSeconds(checkpoint.at - elapsed);
    elapsed = checkpoint.at;
    for (S step : checkpoint.done) EXPECT_TRUE(startup.IsDone(step)) << checkpoint.at;
    for (S step : checkpoint.waiting) EXPECT_FALSE(startup.IsDone(step)) << checkpoint.at;
  }
  EXPECT_TRUE(log.Has("Initializing ads"));
  EXPECT_TRUE(log.Has("Initializing analytics"));
  EXPECT_TRUE(log.Has("Initializing notification"));
  ASSERT_TRUE(world().StepUntil([&] { return startup.CountDone() == 8; }, 120));
  EXPECT_FALSE(OnScreen("HomeUI"));  // one more check period first
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 60));
  EXPECT_FLOAT_EQ(screen.loadProgress(), 1.0f);
  EXPECT_TRUE(manager().menu());
  EXPECT_EQ(GameManager::Instance().GameData()->numStart, 1);
}

TEST_F(GameInitializerTest, AStartWithoutNetworkUsesTheShippedCatalogue) {
  LogCapture log;
  OpenWorld();
  // Forced after the world exists but before it is stepped, so the startup finds no network from
  // its beginning.
  engine().Service<Network>().ForceReachable(false);
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 1200));
  world().Step(2);
  EXPECT_TRUE(log.Has("Can not connect to the Internet, using local game store data"));
  auto* home = dynamic_cast<HomeSceneController*>(manager().topScreen());
  EXPECT_EQ(home->songList().songs().size(), DefaultSongs().size());
}

TEST_F(GameInitializerTest, AFailedStepShowsItsMessageAndTheRetryFinishesTheStart) {
  LogCapture log;
  GameInitializer& startup = OpenSplash();
  int loads = 0;
  // Replaced while the startup is still at its first steps, before it loads the user data. The
  // first call reports failure; the second hands the same callback to the real loader.
  startup.loadUserData = [&](const GameInitializer::Done& done) {
    if (++loads == 1) return done(false);
    ProfileHelper::Instance().InitializeUserData(done);
  };
  world().StepSeconds(5);
  EXPECT_TRUE(log.Has("Error loading user data"));
  EXPECT_FALSE(startup.IsDone(InitializeState::UserData));
  // The other seven steps finish regardless, so the retry has just this one to repeat, and `loads`
  // ends at 2.
  EXPECT_EQ(startup.CountDone(), 7);
  EXPECT_TRUE(Find("Message"));
  EXPECT_EQ(Find("Message")->GetComponent<Label>()->text,
            engine().Service<Localization>().Get("er_download_userdata_failed"));
  EXPECT_TRUE(OnScreen("SplashScreen"));

  Tap("Retry");
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 300));
  EXPECT_EQ(loads, 2);
  EXPECT_FALSE(Find("Retry"));
}

TEST_F(GameInitializerTest, SavesBeforeTheRestoreKeepTheStoredAchievementProgress) {
  const std::string properties = "ID,value\nnumTurnPlayed,7\n";
  const std::string unlocked = "ID,unlocked,claimed\n";
  UserDataModel stored;
  stored.life = 5;
  stored.diamond = 40;
  stored.achievementPropertiesValueCSV = properties;
  stored.achievementUnlockedAndClaimedCSV = unlocked;
  ASSERT_TRUE(Storage::WriteFileAtomic(data_.path() / GameManager::USER_DATA_FILE,
                                       ProfileHelper::GetJSONString(stored)));
  OpenSplash();
  // Stops as soon as the profile is read, while the achievement progress in it has not yet been
  // handed to the achievement engine.
  ASSERT_TRUE(world().StepUntil([&] { return profile().isInit(); }, 300));
  // A diamond change while the catalogue is still loading saves the profile.
  profile().SetCurrentDiamond(41);
  profile().SaveLocalUserData();
  auto saved = FileUtilities::DeserializeObjectFromFile<UserDataModel>(
      (data_.path() / GameManager::USER_DATA_FILE).string(), GameManager::ENCRYPTION_KEY, true);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->diamond, 41);
  // A save in this gap must write back the stored text. The engine does not hold the 7 yet, so
  // saving its own values would lose the player's progress.
  EXPECT_EQ(saved->achievementPropertiesValueCSV, properties);

  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 300));
  EXPECT_EQ(AchievementHelper::Instance().AchievementManager().GetPropertyValue("numTurnPlayed"),
            7);
  profile().SaveLocalUserData();  // after the restore the engine's own values are saved
  // Searched for rather than compared whole, because the text now comes from the engine, which may
  // list other properties too.
  EXPECT_NE(profile().AchievementPropertiesCSV().find("numTurnPlayed,7"), std::string::npos);
}

TEST_F(GameInitializerTest, ALanguageToggleSwitchesTheTextsAndTheirFont) {
  OpenSplash();
  world().Step(2);
  // Looks the replacement up anew at each call, and gives an empty name when the reference font
  // has none.
  auto fontFile = [&] {
    const auto& replacement = engine().Service<FontLibrary>().referenceFont()->replacement();
    return replacement ? replacement->path().filename().string() : "";
  };
  // No step follows either toggle before its check, so the font has to change within the tap
  // itself. The later choice, Russian, must then survive the loading of the texts.
  Tap("ToggleKorean");  // before the texts are loaded
  EXPECT_EQ(fontFile(), "fontKorean.ttf");
  Tap("ToggleRussian");
  EXPECT_EQ(fontFile(), "fontLatin.ttf");
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 300));
  EXPECT_EQ(engine().Service<Localization>().language(), "Russian");
  EXPECT_EQ(engine().Service<Localization>().Get("menu_songs"), "Песни");
}

TEST_F(GameInitializerTest, ALanguageKeptFromAnEarlierRunGetsItsFontWhenTheTextsLoad) {
  // Written before the world opens, so the startup finds the language as a setting that was
  // already saved, with no toggle pressed.
  ASSERT_TRUE(
      Storage::WriteFileAtomic(data_.path() / "settings.json", R"({"Language": "Japanese"})"));
  OpenSplash();
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 300));
  EXPECT_EQ(engine().Service<Localization>().language(), "Japanese");
  const auto& replacement = engine().Service<FontLibrary>().referenceFont()->replacement();
  ASSERT_TRUE(replacement);
  EXPECT_EQ(replacement->path().filename(), "fontJapanese.ttf");
}

}  // namespace
}  // namespace keystride
