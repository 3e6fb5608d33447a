#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/message.h"
#include "gameplay/practice_plan.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/single_instance.h"
#include "platform/time/behaviour.h"
#include "screens/scenes.h"

namespace keystride {

class MainMenuController;
struct LevelDataModel;

// The one way the game opens and closes its screens and popups, over the scene and popup
// manager: it keeps the current and previous screen, plays the leave animations of animated
// changes, runs the game board's opening, applies each screen's menu bar state, asks for a rating
// after enough result screens and builds the exit confirmation. Scenes that no factory builds
// are logged and skipped.
class SceneManager : public SingleInstance<SceneManager, Behaviour> {
 public:
  static constexpr const char* kObjectName = "SceneManager";
  static constexpr const char* SHOW_RATING_KEY = "showRatingInGame";
  static constexpr double SCENE_CHANGE_SECONDS = 0.12;
  static constexpr double MAIN_GAME_DELAY = 0.3;
  static constexpr double RATING_DELAY = 1.5;

  void Initialize();
  void RegisterMenu(MainMenuController& menu);
  void OpenScene(Scenes scene, std::any data = {}, bool playAnm = false);
  void OpenPopup(Scenes popup, std::any data = {});
  void CloseScene();
  void LoadMenu();
  void OpenExitConfirmation();
  void SetLoadingVisible(bool visible);
  void CheckShowRatingInGame();
  void OnSceneOpened(const std::string& name);
  // Once per session, a message box saying that progress cannot be saved, and why.
  void TellSaveError();
  void SetupMainMenu(const std::string& name);
  // Drops a game board that is still to open: the player has chosen to go elsewhere first.
  void CancelMainGameOpening();

  Scenes CurrentScene = Scenes::ScenesManager;
  Scenes BeforeScene = Scenes::ScenesManager;
  Handle<MainMenuController> mainMenu;
  bool isMenuReady = false;
  int countingEndGame = 0;
  int ratingCondition = 0;
  int defaultRatingCondition = 5;
  bool isShow = false;
  bool canChangeScene = true;
  Event<Scenes> onSceneChange;
  std::string LastOpenSceneName;
  std::map<std::string, MainMenuState> menuStateByScene;
  // A level to play once the game has started, in place of the home screen: a song file given
  // on the command line.
  std::shared_ptr<LevelDataModel> songAtStart;
  // With songAtStart: it is practised with this plan.
  std::optional<PracticePlan> practiceAtStart;

 private:
  // Whether a factory builds the scene; logs the skip when none does.
  bool Available(Scenes scene) const;
  Task AnimatedOpening(Scenes scene, std::any data);
  Task MainGameOpening(std::any data);
  Task RatingAfterResult();
  void OnProgressChangeScene(Scenes scene, const std::any& data);

  bool initialized_ = false;
  TaskHandle mainGameOpening_;
  int sceneActivated_ = 0;
  std::shared_ptr<Message> playSongAction_ =
      std::make_shared<Message>(Message{MessageBusType::PlaySongAction, {}});
};

}  // namespace keystride
