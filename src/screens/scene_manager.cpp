/*
 * Routes screen and popup requests to the scene popup manager and keeps track of where the player
 * is. OpenScene picks one of three paths, a delayed one for the game board, an animated one, or a
 * direct one, and all of them end in OnProgressChangeScene, which updates the current and previous
 * scene. The manager's activation event comes back through OnSceneOpened, which sets the menu
 * state and reports save errors. Initialize must run first, as it makes that subscription and
 * loads the rating flag.
 */
#include "screens/scene_manager.h"

#include "base/message_bus.h"
#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/scene_host.h"
#include "platform/core/log.h"
#include "platform/io/localization.h"
#include "platform/io/settings.h"
#include "platform/ui/scene_popup_manager.h"
#include "screens/main_menu_controller.h"
#include "screens/message_box_data_model.h"
#include "screens/scene_names.h"
#include "screens/screen_style.h"
#include "song/midi_player.h"

namespace keystride {
namespace {

// How the player-data managers reach navigation.
class NavigationHost : public SceneHost {
 public:
  bool IsCurrentSceneMainGame() const override {
    return SceneManager::Instance().CurrentScene == Scenes::MainGame;
  }
  void SetLoadingVisible(bool visible) override {
    SceneManager::Instance().SetLoadingVisible(visible);
  }
  // A name that is not in the table becomes END, whose scene name is InvalidScene, and OpenPopup
  // then looks that up like any other name.
  void OpenPopup(std::string_view sceneName) override {
    SceneManager::Instance().OpenPopup(SceneNames::FromName(std::string(sceneName)));
  }
};

}  // namespace

// Runs once; a repeated call returns early, or each activation would be handled twice.
void SceneManager::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  menuStateByScene = {
      {"HomeUI", MainMenuState::ShowAll},      {"SettingUI", MainMenuState::ShowAll},
      {"SongList", MainMenuState::ShowAll},    {"AchievementListUI", MainMenuState::ShowAll},
      {"ResultUI", MainMenuState::ShowTopBar}, {"MainGame", MainMenuState::HideAll},
      {"JoinRoom", MainMenuState::HideAll},
  };
  sceneActivated_ = ScenePopupManager::Instance().onSceneActivated.Subscribe(
      [this](const std::string& name) { OnSceneOpened(name); });
  isShow = engine().Service<Settings>().GetInt(SHOW_RATING_KEY, 0) == 1;
  GameManager::Instance().SetSceneHost(std::make_unique<NavigationHost>());
}

// Until this is called SetupMainMenu does nothing, so scenes activated earlier do not touch the
// menu.
void SceneManager::RegisterMenu(MainMenuController& menu) {
  mainMenu = &menu;
  isMenuReady = true;
}

bool SceneManager::Available(Scenes scene) const {
  const std::string name = SceneNames::GetSceneName(scene);
  if (ScenePopupManager::Instance().HasScene(name)) return true;
  Log::Info("The scene " + name + " is not part of this game yet");
  return false;
}

// Asking for the scene already current opens nothing, but still sets whether the music may play.
// An animated request made during another animated change is dropped entirely, before the log and
// the music.
void SceneManager::OpenScene(Scenes scene, std::any data, bool playAnm) {
  if (!Available(scene)) return;
  if (scene != CurrentScene) {
    if (scene == Scenes::MainGame) {
      mainGameOpening_ = StartTask(MainGameOpening(std::move(data)));
    } else if (playAnm) {
      if (!canChangeScene) return;
      StartTask(AnimatedOpening(scene, std::move(data)));
    } else {
      OnProgressChangeScene(scene, data);
    }
  }
  Log::Info("Opening scene " + SceneNames::GetSceneName(scene));
  MidiPlayer::Instance().SetShouldPlay(scene != Scenes::MainGame);
}

// Raises onSceneChange first, giving its listeners 0.12 seconds before the screen is swapped.
// canChangeScene stays false for that time. The data is taken by value because the task outlives
// the call that started it.
Task SceneManager::AnimatedOpening(Scenes scene, std::any data) {
  canChangeScene = false;
  onSceneChange.Raise(scene);
  co_await Seconds(SCENE_CHANGE_SECONDS);
  OnProgressChangeScene(scene, data);
  canChangeScene = true;
}

void SceneManager::CancelMainGameOpening() {
  StopTask(mainGameOpening_);
}

// CurrentScene changes only after the 0.3 second wait, and until then CancelMainGameOpening can
// still drop the change. The play message has gone out by that point and is not taken back.
Task SceneManager::MainGameOpening(std::any data) {
  MessageBus::Annouce(playSongAction_);
  co_await Seconds(MAIN_GAME_DELAY);
  OnProgressChangeScene(Scenes::MainGame, data);
}

void SceneManager::OnProgressChangeScene(Scenes scene, const std::any& data) {
  // The previous scene is saved before it is overwritten, and both are set before ShowScreen, so
  // code run by the opening screen already sees the new values.
  BeforeScene = CurrentScene;
  CurrentScene = scene;
  const std::string name = SceneNames::GetSceneName(scene);
  ScenePopupManager::Instance().ShowScreen(name, data);
  AnalyticsHelper::Instance().LogOpenScene(name);
  // Results reached from the online scenes do not count towards the rating request.
  if (scene == Scenes::ResultUI && BeforeScene != Scenes::JoinRoom &&
      BeforeScene != Scenes::OnlineMainGame) {
    StartTask(RatingAfterResult());
  }
}

Task SceneManager::RatingAfterResult() {
  co_await Seconds(RATING_DELAY);
  CheckShowRatingInGame();
}

void SceneManager::OpenPopup(Scenes popup, std::any data) {
  if (!Available(popup)) return;
  const std::string name = SceneNames::GetSceneName(popup);
  AnalyticsHelper::Instance().LogOpenScene(name);
  ScenePopupManager::Instance().OpenPopup(name, std::move(data), [] {});
  Log::Info("OpenPopup " + name);
}

void SceneManager::CloseScene() {
  ScenePopupManager::Instance().Close(false);
}

void SceneManager::LoadMenu() {
  ScenePopupManager::Instance().LoadMenu(SceneNames::GetSceneName(Scenes::MainMenu));
}

void SceneManager::OpenExitConfirmation() {
  // Asked again with the box in front (a back key that reached a screen while the box opened):
  // the box closes instead of a second one stacking on it.
  SceneController* top = ScenePopupManager::Instance().topPopup();
  if (top && top->sceneName() == SceneNames::GetSceneName(Scenes::MessageBoxPopup)) {
    top->Close();
    return;
  }
  const Localization& texts = engine().Service<Localization>();
  // Captured as a plain pointer so that the button's callback needs nothing from this object.
  Engine* world = &engine();
  MessageBoxDataModel box;
  box.message = texts.Get("pu_exit_title");
  // The box's yes button carries the answer that stays in the game and does nothing, while its no
  // button quits. Labels and callbacks must be swapped together.
  box.messageYes = texts.Get("pu_exit_btn_no");
  box.OnYesButtonClicked = [] {};
  box.messageNo = texts.Get("pu_exit_btn_yes");
  box.OnNoButtonClicked = [world] { world->Quit(); };
  OpenPopup(Scenes::MessageBoxPopup, box);
}

void SceneManager::SetLoadingVisible(bool visible) {
  ScenePopupManager& manager = ScenePopupManager::Instance();
  if (visible) {
    manager.ShowLoading();
  } else {
    manager.HideLoading();
  }
}

// Counts result screens since the program started and asks when the count reaches the condition. A
// configured value below 1, or no config, falls back to 5: counts 1 to 4 return, and the fifth
// opens the popup. The setting is saved at once, so later starts do not ask again.
void SceneManager::CheckShowRatingInGame() {
  if (isShow) return;
  if (ratingCondition == 0) {
    const auto& configs = GameManager::Instance().GameConfigs();
    const int configured = configs ? configs->ratingCondition : 0;
    ratingCondition = configured >= 1 ? configured : defaultRatingCondition;
  }
  ++countingEndGame;
  if (ratingCondition > countingEndGame) return;
  OpenPopup(Scenes::RatePopUp);
  isShow = true;
  Settings& settings = engine().Service<Settings>();
  settings.SetInt(SHOW_RATING_KEY, 1);
  settings.Save();
}

void SceneManager::OnSceneOpened(const std::string& name) {
  // ResultSceneController polls this name to learn when its popup has closed.
  LastOpenSceneName = name;
  SetupMainMenu(name);
  // On the game board the error is not taken, so it waits for the next other scene instead of
  // covering a run.
  if (name != SceneNames::GetSceneName(Scenes::MainGame)) TellSaveError();
}

// The game plays on without saving; the player must know that what they earn will be lost.
void SceneManager::TellSaveError() {
  auto error = GameManager::Instance().TakeSaveError();
  if (!error) return;
  const Localization& texts = engine().Service<Localization>();
  MessageBoxDataModel box(ScreenStyle::FillIn(texts.Get("er_save_failed"), *error), [] {});
  box.messageYes = texts.Get("pu_btn_ok");
  OpenPopup(Scenes::MessageBoxPopup, box);
}

// A scene without an entry in the table, such as RatePopUp, leaves the menu as it was.
void SceneManager::SetupMainMenu(const std::string& name) {
  if (!isMenuReady || !mainMenu) return;
  auto state = menuStateByScene.find(name);
  if (state != menuStateByScene.end()) mainMenu->SetMenuState(state->second);
}

}  // namespace keystride
