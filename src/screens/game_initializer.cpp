/*
 * Takes the game from launch to the home screen with two tasks that run side by side. One launches
 * the loading steps, and the other counts finished steps for the splash screen and enters the game
 * once the count is full. Their only link is gamestepInitialized: a step sets its flag when it
 * finishes, and a step that reports a failure leaves its flag unset. The counting task therefore
 * goes on polling through a failure, and a retry only has to launch the undone steps again.
 */
#include "screens/game_initializer.h"

#include <algorithm>

#include "achievements/achievement_helper.h"
#include "base/message_bus.h"
#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/high_score_manager.h"
#include "core/lives_manager.h"
#include "core/profile_helper.h"
#include "platform/core/log.h"
#include "platform/io/localization.h"
#include "platform/io/midi_file.h"
#include "platform/io/storage.h"
#include "platform/time/tween_manager.h"
#include "screens/ad_helper.h"
#include "screens/scene_manager.h"
#include "screens/splash_screen_controller.h"
#include "song/midi_player.h"

namespace keystride {

// The splash screen is initialized before InitializeGame, because the tasks started there report
// progress and failures to it.
void GameInitializer::Start() {
  engine().Service<TweenManager>();
  MessageBus::Instance().Initialize();
  splashScreen->Initialize();
  GameManager& game = GameManager::Instance();
  game.LoadLocalGameData();
  game.SaveGameData();
  game.Initialize();
  SceneManager::Instance().Initialize();
  MidiPlayer& piano = MidiPlayer::Instance();
  piano.Initialize();
  piano.SetShouldPlay(true);
  InitializeGame();
}

void GameInitializer::InitializeGame() {
  // With all flags cleared and GameStarted set at once, the count begins at 1 of 8, so the first
  // progress shown is 0.125.
  gamestepInitialized.fill(false);
  MarkDone(InitializeState::GameStarted);
  // Saves before the achievement restore keep the progress stored in the profile.
  ProfileHelper::Instance().HoldAchievementTexts(true);
  StartTask(C_InitializeGameSteps());
  StartTask(C_EnterGameWhenReady());
  GameManager::Instance().DeviceID();
}

// Only the launching task is started again; C_EnterGameWhenReady is still polling from the first
// run. Finished steps cost nothing here: WaitFor returns at once for them and Launch skips them.
void GameInitializer::RetryLastInitialization() {
  splashScreen->HideMessage();
  StartTask(C_InitializeGameSteps());
}

int GameInitializer::CountDone() const {
  return static_cast<int>(std::count(gamestepInitialized.begin(), gamestepInitialized.end(), true));
}

void GameInitializer::Launch(InitializeState step, Task (GameInitializer::*run)()) {
  if (!IsDone(step)) StartTask((this->*run)());
}

Task GameInitializer::WaitFor(InitializeState step) {
  while (!IsDone(step)) co_await Seconds(POLL_SECONDS);
}

// Configs start only after versions are done, and the other five steps only after configs. Those
// five are launched without waiting for one another, so they may finish in any order and must not
// rely on each other's results.
Task GameInitializer::C_InitializeGameSteps() {
  Launch(InitializeState::GameVersions, &GameInitializer::InitializeVersions);
  co_await WaitFor(InitializeState::GameVersions);
  Launch(InitializeState::GameConfigs, &GameInitializer::InitializeConfigs);
  co_await WaitFor(InitializeState::GameConfigs);
  Launch(InitializeState::GameStoreData, &GameInitializer::InitializeStoreData);
  Launch(InitializeState::AchievementData, &GameInitializer::InitializeAchievements);
  Launch(InitializeState::UserData, &GameInitializer::InitializeUserData);
  Launch(InitializeState::GameLocalization, &GameInitializer::InitializeLocalization);
  Launch(InitializeState::GameStates, &GameInitializer::InitializeGameStates);
}

Task GameInitializer::InitializeVersions() {
  co_await Seconds(0.5);
  GameManager::Instance().LoadLocalGameVersions();
  MarkDone(InitializeState::GameVersions);
}

Task GameInitializer::InitializeConfigs() {
  GameManager& game = GameManager::Instance();
  game.LoadGameConfigDataFromLocal();
  co_await Seconds(0.25);
  Log::Info("Initializing ads");
  AdHelper::Instance().Initialize();
  Log::Info("Initializing analytics");
  AnalyticsHelper& analytics = AnalyticsHelper::Instance();
  analytics.Initialize();
  analytics.LogGameOpened(game.GameData() ? game.GameData()->numStart : 0);
  Log::Info("Initializing notification");
  MarkDone(InitializeState::GameConfigs);
}

Task GameInitializer::InitializeLocalization() {
  co_await Seconds(0.1);
  GameManager& game = GameManager::Instance();
  game.RefreshLocalizationData(
      [this, &game] {
        if (game.LocalizationData()) {
          Localization& texts = engine().Service<Localization>();
          texts.LoadCSV(*game.LocalizationData(), false);
          // A language kept from an earlier run draws with its own font from the start.
          game.SetupGameFont(texts.language());
        } else {
          Log::Warning("Can't load localization CSV");
        }
        // The step counts as done even without a table: that case is only logged, and startup goes
        // on. Only the error callback below holds it back.
        MarkDone(InitializeState::GameLocalization);
      },
      [this](const std::string& error) {
        Fail("Error downloading game localization data: " + error,
             "er_download_localization_failed");
      });
}

Task GameInitializer::InitializeUserData() {
  ProfileHelper& profile = ProfileHelper::Instance();
  profile.Initialize({});
  co_await Seconds(0.25);
  // Both loaders report through this callback. Lives and high scores are initialized only after a
  // successful load and before the flag is set, so a finished UserData step means that they are
  // ready too.
  auto done = [this](bool ok) {
    if (!ok) return Fail("Error loading user data", "er_download_userdata_failed");
    LivesManager::Instance().Initialize();
    HighScoreManager::Instance().Initialize();
    MarkDone(InitializeState::UserData);
  };
  if (loadUserData) {
    loadUserData(done);
  } else {
    profile.InitializeUserData(done);
  }
}

Task GameInitializer::InitializeAchievements() {
  GameManager& game = GameManager::Instance();
  game.LoadLocalAchievementData();
  co_await Seconds(0.25);
  // The empty first argument makes Fail skip the log and show only the message.
  game.RefreshAchievementData([this] { MarkDone(InitializeState::AchievementData); },
                              [this](const std::string&) { Fail({}, "er_download_ach_failed"); });
}

Task GameInitializer::InitializeGameStates() {
  MidiPlayer& piano = MidiPlayer::Instance();
  if (auto song = engine().Service<Storage>().ReadResource(piano.backgroundMidiFile,
                                                           MidiFile::kMaxFileBytes)) {
    piano.LoadSong(*song);
  } else {
    Log::Info("No background song among the resources");
  }
  GameManager::Instance().SetSessionData(std::make_shared<SessionDataModel>());
  MarkDone(InitializeState::GameStates);
  // Nothing in this step waits, so this statement is what makes the method a coroutine, and Launch
  // accepts only methods that return a Task.
  co_return;
}

Task GameInitializer::InitializeStoreData() {
  co_await GameManager::Instance().DownloadStoreData();
  MarkDone(InitializeState::GameStoreData);
}

// Leaves the step's flag alone, so the step stays undone and RetryLastInitialization will launch
// it again.
void GameInitializer::Fail(const std::string& logged, const char* messageKey) {
  if (!logged.empty()) Log::Error(logged);
  splashScreen->ShowMessage(engine().Service<Localization>().Get(messageKey));
}

Task GameInitializer::C_EnterGameWhenReady() {
  while (true) {
    // The count is read before the wait and tested after it, so the full bar stays visible for one
    // more poll: 8 of 8 shows 1.0, then 0.3 seconds pass, then the loop ends. The cast keeps the
    // fraction, as 7 / 8 in integers would be 0.
    const int done = CountDone();
    splashScreen->UpdateLoadProgress(static_cast<float>(done) / NUM_INITIALIZE_STEP);
    co_await Seconds(POLL_SECONDS);
    if (done == NUM_INITIALIZE_STEP) break;
  }
  RestoreAchievements();
  while (!MidiPlayer::Instance().IsInitialized()) co_await Seconds(PIANO_POLL_SECONDS);
  splashScreen->EnterGame();
}

void GameInitializer::RestoreAchievements() {
  ProfileHelper& profile = ProfileHelper::Instance();
  const std::string properties = profile.AchievementPropertiesCSV();
  const std::string unlocked = profile.AchievementUnlockedAndClaimedCSV();
  if (!properties.empty() && !unlocked.empty()) {
    AchievementHelper::Instance().RestoreAchievementDataFromDump(properties, unlocked);
  }
  // Released even when there was nothing to restore; otherwise the hold set in InitializeGame
  // would outlast startup.
  profile.HoldAchievementTexts(false);
}

}  // namespace keystride
