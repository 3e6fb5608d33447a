/*
 * Connects the game's screens and its ad network to the general scene manager. Install creates the
 * manager and registers a factory for each screen under its scene name, so the names are known by
 * the time OnFirstScene opens the splash screen. OnFirstScene also subscribes to the ad network's
 * call to action, which leads to the advertised song. The network is optional, and both places
 * that use it check for null.
 */
#include "screens/keystride_scene_manager.h"

#include "core/analytics_helper.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "screens/achievement_list_scene_controller.h"
#include "screens/ads_pop_up_controller.h"
#include "screens/choose_language_pop_up.h"
#include "screens/continue_pop_up_controller.h"
#include "screens/daily_reward_pop_up.h"
#include "screens/feedback_popup_controller.h"
#include "screens/home_scene_controller.h"
#include "screens/lives_pop_up_controller.h"
#include "screens/main_game_scene_controller.h"
#include "screens/main_menu_controller.h"
#include "screens/message_box_controller.h"
#include "screens/practice_scene_controller.h"
#include "screens/practice_summary_controller.h"
#include "screens/rating_pop_up_controller.h"
#include "screens/result_scene_controller.h"
#include "screens/scene_manager.h"
#include "screens/scene_names.h"
#include "screens/setting_scene_controller.h"
#include "screens/song_list_scene_controller.h"
#include "screens/splash_screen_controller.h"
#include "screens/unlock_song_popup_controller.h"
#include "services/ads_manager.h"

namespace keystride {
namespace {

// Null either when there is no ads manager or when the manager has no network, so callers need
// only one test.
AdNetwork* WiredNetwork() {
  return AdsManager::HasInstance() ? AdsManager::Instance().adNetwork() : nullptr;
}

// An ad's "Play" or "Unlock" leads to its song in the list, one tap from playing or buying it.
void OpenAdvertisedSong(const HouseAd& ad) {
  AnalyticsHelper::Instance().LogClickItem("House ad " + ad.storeID);
  // The cast gives null unless the game board is the top screen, so a life is given back only
  // there. This must come before ShowSong, which brings another screen to the front.
  auto* game = dynamic_cast<MainGameSceneController*>(ScenePopupManager::Instance().topScreen());
  if (game) game->GiveBackUnplayedLife();
  SongListSceneController::ShowSong(ad.storeID);
}

}  // namespace

KeystrideSceneManager& KeystrideSceneManager::Install(Engine& engine) {
  GameObject& object = engine.CreateGameObjectIn(engine.persistentScene(), kObjectName);
  auto& manager = object.AddComponent<KeystrideSceneManager>();
  manager.RegisterScenes();
  return manager;
}

// A screen can be opened by its Scenes value only if it has an entry here, so a new one needs its
// own line. Each Build receives the scene's root object and returns the controller it put there.
void KeystrideSceneManager::RegisterScenes() {
  auto add = [this](Scenes scene, SceneFactory factory) {
    RegisterScene(SceneNames::GetSceneName(scene), std::move(factory));
  };
  add(Scenes::SplashScreen, &SplashScreenController::Build);
  add(Scenes::MainMenu, &MainMenuController::Build);
  add(Scenes::HomeUI, &HomeSceneController::Build);
  add(Scenes::SongList, &SongListSceneController::Build);
  add(Scenes::MainGame, &MainGameSceneController::Build);
  add(Scenes::ContinuePopup, &ContinuePopUpController::Build);
  add(Scenes::MessageBoxPopup, &MessageBoxController::Build);
  add(Scenes::SettingUI, &SettingSceneController::Build);
  add(Scenes::RatePopUp, &RatingPopUpController::Build);
  add(Scenes::FeedbackPopup, &FeedbackPopupController::Build);
  add(Scenes::ChooseLanguagePopUp, &ChooseLanguagePopUp::Build);
  add(Scenes::AdsPopup, &AdsPopUpController::Build);
  add(Scenes::DailyRewardPopUp, &DailyRewardPopUp::Build);
  add(Scenes::LivesPopup, &LivesPopUpController::Build);
  add(Scenes::AchievementListUI, &AchievementListSceneController::Build);
  add(Scenes::ResultUI, &ResultSceneController::Build);
  add(Scenes::SongUnlockedPopup, &UnlockSongPopupController::Build);
  add(Scenes::PracticeUI, &PracticeSceneController::Build);
  add(Scenes::PracticeSummary, &PracticeSummaryController::Build);
}

// True means that the network used up the key press. Without a network the answer is false, and
// the key goes on to the scenes.
bool KeystrideSceneManager::TakeKeyBack() {
  AdNetwork* network = WiredNetwork();
  return network && network->HandleBackKey();
}

void KeystrideSceneManager::OnFirstScene() {
  ScenePopupManager::OnFirstScene();
  if (AdNetwork* network = WiredNetwork()) {
    // The subscription is never removed here, so the lambda holds a Handle instead of a bare
    // pointer: once the manager is destroyed the handle tests false and the call does nothing. The
    // network must be in place by this point to be subscribed to.
    network->OnCallToAction.Subscribe(
        [self = Handle<KeystrideSceneManager>(this)](const HouseAd& ad) {
          if (self) OpenAdvertisedSong(ad);
        });
  }
  SceneManager::Instance().OpenScene(Scenes::SplashScreen, {}, false);
}

}  // namespace keystride
