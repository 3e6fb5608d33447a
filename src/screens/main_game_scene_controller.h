#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "gameplay/practice_plan.h"
#include "platform/core/handle.h"
#include "platform/time/scheduler.h"
#include "platform/ui/scene_controller.h"
#include "screens/ui_state.h"
#include "song/song_tile_data.h"

namespace keystride {

class BoardScene;
class Button;
class GameObject;
class KeystrideGamePlay;
class Label;
class LevelLoader;
class ProgressBar;
class Scene;
struct LevelDataModel;

// The screen a song is played on. It takes the session's current level, gets its tiles (ready
// made from the resources, else by downloading and preparing the song file) behind a loading
// page, and starts a run on its board, taking a life. When the run fails it offers a continue
// or opens the result screen. The same song again, once loaded, starts at once.
class MainGameSceneController : public SceneController {
 public:
  static constexpr double LOADING_WAIT = 0.1;
  static constexpr double RESOURCE_WAIT = 0.25;
  // The loading page covers the board's canvas and the menu bar on its way out.
  static constexpr int kLoadingOrder = 600;

  static SceneController& Build(GameObject& root);

  void OnDataSet(const std::any& data) override;
  void OnKeyBack() override { GoHome(); }

  void LoadLevel();
  void StartNewGame();
  void ContinueGame(bool afterPause);
  void EndGame();
  // Leaving for an ad's song before the run's first tile: the life its start took comes back.
  void GiveBackUnplayedLife();
  void ChangeState(UIState state) { _currentState = state; }
  void RefreshUI(UIState state);

  KeystrideGamePlay* GameLogic() const;
  BoardScene* board() const;
  UIState currentState() const { return _currentState; }
  const std::string& command() const { return command_; }
  // The practice this screen runs (set by PlayPractice); none for a normal run.
  const std::optional<PracticePlan>& practice() const { return practice_; }

 protected:
  void OnSceneEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void BuildLoadingPage(GameObject& root);
  BoardScene& Board();
  void ShowBoard(bool shown);
  void Subscribe();
  void Unsubscribe();
  Task LoadingTask();
  void InstallReadyMadeTiles(SongTileData tiles);
  void OnSongDownloading(float progress);
  void OnSongDownloadError(const std::string& message);
  void OnSongParsed(bool ok, const std::shared_ptr<LevelDataModel>& level);
  void OnGameOver();
  void EndPractice();
  void OpenPractice();
  void Fail(const std::string& reason);
  void ShowProgress(float progress);
  void GoHome();

  LevelLoader* _levelLoader = nullptr;
  ProgressBar* _progressBar = nullptr;
  Label* _txtMessage = nullptr;
  GameObject* _loader = nullptr;  // the loading page
  Button* _btnBack = nullptr;
  Button* _btnRetry = nullptr;
  UIState _currentState = UIState::Initialized;
  std::shared_ptr<LevelDataModel> _levelData;
  std::string command_;
  std::optional<PracticePlan> practice_;

  Handle<BoardScene> board_;
  Handle<Scene> boardScene_;
  TaskHandle loading_;
  int parsedId_ = 0;
  int errorId_ = 0;
  int progressId_ = 0;
  int gameOverId_ = 0;
  int practiceId_ = 0;
  bool subscribed_ = false;
};

}  // namespace keystride
