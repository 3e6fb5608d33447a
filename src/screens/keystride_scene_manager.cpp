#include "screens/keystride_scene_manager.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "screens/continue_pop_up_controller.h"
#include "screens/home_scene_controller.h"
#include "screens/main_game_scene_controller.h"
#include "screens/main_menu_controller.h"
#include "screens/message_box_controller.h"
#include "screens/scene_manager.h"
#include "screens/scene_names.h"
#include "screens/song_list_scene_controller.h"
#include "screens/splash_screen_controller.h"

namespace keystride {

KeystrideSceneManager& KeystrideSceneManager::Install(Engine& engine) {
  GameObject& object = engine.CreateGameObjectIn(engine.persistentScene(), kObjectName);
  auto& manager = object.AddComponent<KeystrideSceneManager>();
  manager.RegisterScenes();
  return manager;
}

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
}

void KeystrideSceneManager::OnFirstScene() {
  ScenePopupManager::OnFirstScene();
  SceneManager::Instance().OpenScene(Scenes::SplashScreen, {}, false);
}

}  // namespace keystride
