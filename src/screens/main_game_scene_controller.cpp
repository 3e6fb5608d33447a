/*
 * Takes one song from its loading page through a run to the summary or result screen. Enabling
 * shows the board, subscribes and calls LoadLevel, which restarts tiles already held or starts
 * LoadingTask; that task installs ready-made tiles, or goes through OnSongParsed and the run's
 * tile preparation. The loading paths meet in StartNewGame, while failures set an error state
 * whose page offers the way home and a retry. _currentState ties the steps together:
 * TransitioningToGamePlay means a run has been started, and it blocks a second start. The board is
 * made on first use and reached through handles.
 */
#include "screens/main_game_scene_controller.h"

#include <algorithm>
#include <utility>

#include "achievements/achievement_helper.h"
#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/lives_manager.h"
#include "core/profile_helper.h"
#include "core/session_data_model.h"
#include "gameplay/board_scene.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/canvas.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/ui_builder.h"
#include "screens/practice_summary_controller.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"
#include "song/level_loader.h"
#include "song/song_tiles.h"

namespace keystride {
namespace {

using S = ScreenStyle;

}  // namespace

SceneController& MainGameSceneController::Build(GameObject& root) {
  auto& screen = root.AddComponent<MainGameSceneController>();
  screen._levelLoader = &root.AddComponent<LevelLoader>();
  screen.BuildLoadingPage(root);
  return screen;
}

void MainGameSceneController::BuildLoadingPage(GameObject& root) {
  GameObject& page = UIBuilder::Node(root.transform(), "Loading", {0, 0}, {0, 0});
  page.AddComponent<Canvas>().sortingOrder = kLoadingOrder;
  _loader = &page;
  Transform& at = page.transform();
  S::AddBackground(at);
  _txtMessage = &UIBuilder::AddLabel(at, "Message", {0, 120}, {900, 240}, "", 56, S::kInk);
  GameObject& bar = UIBuilder::Node(at, "Progress", {0, -60}, {760, 40});
  _progressBar = &bar.AddComponent<ProgressBar>();
  _progressBar->color = S::kLine;
  _progressBar->fillColor = S::kAccent;
  _progressBar->cornerRadius = 20;
  _btnBack = &S::AddButton(at, "Back", {-230, -300}, {420, S::kTouch}, "maingame_back", S::kMuted);
  _btnRetry =
      &S::AddButton(at, "Retry", {230, -300}, {420, S::kTouch}, "maingame_retry", S::kAccent);
  _btnBack->onClick.Subscribe([this] { GoHome(); });
  _btnRetry->onClick.Subscribe([this] { LoadLevel(); });
}

// ---- Enabling ----

void MainGameSceneController::OnSceneEnable() {
  // The order matters: the state goes back to Initialized before LoadLevel, because a state left
  // over from an earlier run would make LoadLevel and StartNewGame return without starting. The
  // page is put up before loading, since a held song starts at once and hides it again.
  ShowBoard(true);
  Subscribe();
  ChangeState(UIState::Initialized);
  RefreshUI(UIState::Initialized);
  _loader->SetActive(true);
  LoadLevel();
}

void MainGameSceneController::OnDisable() {
  Unsubscribe();
  // A task left waiting would go on to install tiles and start a run, taking a life, on a screen
  // that is no longer shown.
  if (loading_) Scheduler::Main(engine()).Stop(loading_);
  loading_ = {};
  ShowBoard(false);
}

void MainGameSceneController::OnDestroy() {
  if (Scene* scene = boardScene_.Get()) engine().UnloadScene(*scene);
}

BoardScene& MainGameSceneController::Board() {
  if (!board_) {
    BoardScene& board = BoardScene::Create(engine());
    board_ = &board;
    boardScene_ = &board.gameObject().scene();
  }
  return *board_;
}

// The board lives as long as this screen and shows only while it does.
void MainGameSceneController::ShowBoard(bool shown) {
  // Board() makes a board when there is none, so hiding leaves early instead of building one just
  // to hide it.
  if (!shown && !board_) return;
  BoardScene& board = Board();
  board.gameObject().SetActive(shown);
  board.InstallKeys(shown);
}

BoardScene* MainGameSceneController::board() const {
  return board_.Get();
}

KeystrideGamePlay* MainGameSceneController::GameLogic() const {
  BoardScene* board = board_.Get();
  return board ? &board->run() : nullptr;
}

void MainGameSceneController::Subscribe() {
  // Dropping earlier subscriptions first keeps a repeated call from overwriting the ids, which
  // would leave the old handlers attached and let one event be handled twice.
  Unsubscribe();
  subscribed_ = true;
  parsedId_ = _levelLoader->OnSongParsed.Subscribe(
      [this](bool ok, std::shared_ptr<LevelDataModel> level) { OnSongParsed(ok, level); });
  errorId_ = _levelLoader->OnDownloadSongError.Subscribe(
      [this](const std::string& message) { OnSongDownloadError(message); });
  progressId_ = _levelLoader->OnDownloadSongProgress.Subscribe(
      [this](float progress) { OnSongDownloading(progress); });
  gameOverId_ = Board().run().OnGameOver.Subscribe([this] { OnGameOver(); });
  practiceId_ = Board().OnPracticeAsked.Subscribe([this] { OpenPractice(); });
}

void MainGameSceneController::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  _levelLoader->OnSongParsed.Unsubscribe(parsedId_);
  _levelLoader->OnDownloadSongError.Unsubscribe(errorId_);
  _levelLoader->OnDownloadSongProgress.Unsubscribe(progressId_);
  if (BoardScene* board = board_.Get()) {
    board->run().OnGameOver.Unsubscribe(gameOverId_);
    board->OnPracticeAsked.Unsubscribe(practiceId_);
  }
}

void MainGameSceneController::OnDataSet(const std::any& data) {
  // The pointer form of any_cast gives null for another type, so a plan, a command text and empty
  // data are told apart without exceptions. A plan is kept for StartNewGame to hand to the run.
  if (const auto* plan = std::any_cast<PracticePlan>(&data)) {
    practice_ = *plan;
    return;
  }
  const auto* text = std::any_cast<std::string>(&data);
  // Any other opening plays a normal run; a continue goes on with the run as it is.
  if (!text || text->find("continue") == std::string::npos) practice_.reset();
  if (!text) return;
  command_ = *text;
  if (command_.find("replay") != std::string::npos) {
    AchievementHelper::Instance().LogAchievement("numTimeReplay");
  } else if (command_.find("continue") != std::string::npos) {
    AchievementHelper::Instance().LogAchievement("numTimeContinue");
    ContinueGame(true);
  }
  // The text is kept just for the length of this call, so command() is empty again once
  // ContinueGame has returned.
  command_.clear();
}

// ---- Loading ----

void MainGameSceneController::LoadLevel() {
  const auto& session = GameManager::Instance().SessionData();
  _levelData = session ? session->currentLevel : nullptr;
  if (!_levelData || !_levelData->songData) return Fail("the level has no song record");
  // The song already on the board plays again as it is.
  const KeystrideGamePlay& run = Board().run();
  // Songs are compared by name, and the tile count must be above zero, so a run whose preparation
  // did not get as far as tiles is loaded afresh.
  const auto& held = run.CachedLevelData();
  if (held && held->songData && held->songData->name == _levelData->songData->name &&
      run.GetTotalTitles() > 0) {
    if (_currentState != UIState::TransitioningToGamePlay) StartNewGame();
    return;
  }
  if (loading_) Scheduler::Main(engine()).Stop(loading_);
  loading_ = Scheduler::Main(engine()).Start(LoadingTask(), this);
}

Task MainGameSceneController::LoadingTask() {
  ChangeState(UIState::Downloading);
  RefreshUI(UIState::Downloading);
  co_await Seconds(LOADING_WAIT);
  const std::shared_ptr<SongDataModel> song = _levelData->songData;
  if (auto tiles = SongTiles::ReadyMade(*song)) {
    co_await Seconds(RESOURCE_WAIT);
    // The handle is cleared before the install, which still runs inside this task: if it leads to
    // OnDisable, the task is not asked to stop itself.
    loading_ = {};
    InstallReadyMadeTiles(std::move(*tiles));
    co_return;
  }
  co_await NextFrame();
  loading_ = {};
  // A level read from a local song file holds its notes already; a catalogue song is fetched.
  if (!_levelData->noteData.empty()) {
    // The level is passed to the handler as its own source, so TakeSong gets the same object for
    // both arguments.
    OnSongParsed(true, _levelData);
  } else {
    _levelLoader->DownLoadAndCacheSongData(song);
  }
}

void MainGameSceneController::InstallReadyMadeTiles(SongTileData tiles) {
  KeystrideGamePlay& run = Board().run();
  std::string problem;
  // The callback writes into a local, so it is valid only while this method runs. An error from
  // the level keeps the tiles from being set, and either error stops before StartNewGame takes a
  // life.
  auto onError = [&problem](const std::string& reason) { problem = reason; };
  run.Initialize();
  run.SetLevelData(_levelData, onError);
  if (problem.empty()) run.SetTilesData(std::move(tiles), onError);
  if (!problem.empty()) return Fail(problem);
  StartNewGame();
}

void MainGameSceneController::OnSongDownloading(float progress) {
  ShowProgress(progress);
}

void MainGameSceneController::OnSongDownloadError(const std::string& message) {
  Log::Warning("Song download failed with error: " + message);
  ChangeState(UIState::DownloadError);
  RefreshUI(UIState::DownloadError);
}

void MainGameSceneController::OnSongParsed(bool ok, const std::shared_ptr<LevelDataModel>& level) {
  // A file that is no song leaves the player the way back, or another try.
  if (!ok || !level) return Fail("the song file could not be parsed");
  LevelLoader::SortNotes(*level);
  SongTiles::TakeSong(*_levelData, *level);
  BoardScene::ApplySongDefaults(*_levelData);
  GameManager::Instance().SessionData()->currentLevel = _levelData;
  KeystrideGamePlay& run = Board().run();
  std::string problem;
  run.Initialize();
  run.SetLevelData(_levelData, [&problem](const std::string& reason) { problem = reason; });
  if (!problem.empty()) return Fail(problem);
  ChangeState(UIState::ParsingLevelData);
  RefreshUI(UIState::ParsingLevelData);
  // The preparation ends frames later, when this screen may be gone.
  Handle<MainGameSceneController> self(this);
  run.PrepareTileData(
      [self](float progress) {
        if (self) self->ShowProgress(progress);
      },
      [self] {
        if (!self) return;
        self->ShowProgress(1);
        self->StartNewGame();
      },
      [self](const std::string& reason) {
        if (self) self->Fail(reason);
      });
}

// The common end for failures other than a download. It returns nothing, so callers can report and
// leave in one return statement.
void MainGameSceneController::Fail(const std::string& reason) {
  Log::Error("Error trying to parse song data: " + reason);
  ChangeState(UIState::ParseError);
  RefreshUI(UIState::ParseError);
}

void MainGameSceneController::ShowProgress(float progress) {
  _progressBar->value = std::clamp(progress, 0.0f, 1.0f);
}

void MainGameSceneController::RefreshUI(UIState state) {
  const char* message = nullptr;
  bool failed = false;
  switch (state) {
    case UIState::Initialized:
      // Falls through on purpose: both states show the same message, and just this one empties the
      // bar.
      _progressBar->value = 0;
      [[fallthrough]];
    case UIState::Downloading:
      message = "maingame_downloading";
      break;
    case UIState::DownloadError:
      message = "er_download_song_failed";
      failed = true;
      break;
    case UIState::ParsingLevelData:
      message = "maingame_preparing";
      break;
    case UIState::ParseError:
      message = "er_parse_song_failed";
      failed = true;
      break;
    case UIState::TransitioningToGamePlay:
      return;
  }
  _txtMessage->key = message;
  _progressBar->gameObject().SetActive(!failed);
  _btnBack->gameObject().SetActive(failed);
  _btnRetry->gameObject().SetActive(failed);
}

// ---- Playing ----

void MainGameSceneController::StartNewGame() {
  if (_currentState == UIState::TransitioningToGamePlay) return;
  BoardScene& board = Board();
  // Checked before a life is taken, so a song without tiles costs nothing.
  if (board.run().GetTotalTitles() == 0) return Fail("the song has no tiles");
  // An empty practice_ is handed on as well, so that a normal run does not inherit the plan of an
  // earlier practice.
  board.run().SetPractice(practice_);
  // A practice costs no life and counts as no turn played.
  if (!practice_) {
    LivesManager::Instance().ReduceLife();
    AnalyticsHelper::Instance().LogLevelStarted(_levelData->songData->name);
  }
  // GiveBackUnplayedLife reads this state as the sign that a normal start has taken its life, so
  // it is set right after the life is reduced and before the run begins.
  ChangeState(UIState::TransitioningToGamePlay);
  board.NewGame();
  if (!practice_) AchievementHelper::Instance().LogAchievement("numTurnPlayed");
  _loader->SetActive(false);
}

void MainGameSceneController::ContinueGame(bool afterPause) {
  if (KeystrideGamePlay* run = GameLogic()) run->ContinueGame(afterPause);
}

void MainGameSceneController::OnGameOver() {
  KeystrideGamePlay& run = Board().run();
  if (run.Practice()) return EndPractice();
  // While the run can still go on, the board is not marked as stopped and the popup comes first. A
  // listening run, or one with no continue left, goes to the result at once.
  if (!run.Listening() && run.CanContinue()) {
    SceneManager::Instance().OpenPopup(Scenes::ContinuePopup, this);
    return;
  }
  Board().board().SetGameStarted(false);
  EndGame();
}

void MainGameSceneController::GiveBackUnplayedLife() {
  // Four conditions guard the return: a practice took no life, before the start none was taken,
  // without a board there is no run, and past the Initialized stage the run is under way. Nothing
  // here marks the life as returned, so call it once per run.
  const KeystrideGamePlay* run = GameLogic();
  if (practice_ || _currentState != UIState::TransitioningToGamePlay || !run ||
      run->CurrentGameStage() != GameState::Initialized) {
    return;
  }
  LivesManager::Instance().AddLife();
}

// The best clean whole-song tempo is kept with the player's data; the summary shows the rest.
void MainGameSceneController::EndPractice() {
  BoardScene& board = Board();
  board.board().SetGameStarted(false);
  // Practice() is not empty here, as OnGameOver has tested it. The progress is copied, so the
  // summary does not depend on the board's run.
  const PracticeProgress progress = *board.run().Practice();
  const SongDataModel& song = *_levelData->songData;
  ProfileHelper& profile = ProfileHelper::Instance();
  profile.KeepPractisedTempo(song.storeID, progress.Best());
  AnalyticsHelper::Instance().LogPractice(song.name, progress.Plan().tempo, progress.Tempo(),
                                          progress.Passes(), progress.CleanPasses());
  SceneManager::Instance().OpenScene(Scenes::PracticeSummary,
                                     PracticeSummary{progress, song.storeID, song.name});
}

// The life the run's start took comes back: a practice costs none.
void MainGameSceneController::OpenPractice() {
  // Runs before the new scene opens, while the state and the run's stage still tell whether the
  // life was used.
  GiveBackUnplayedLife();
  SceneManager::Instance().OpenScene(Scenes::PracticeUI, _levelData, false);
}

void MainGameSceneController::EndGame() {
  SceneManager::Instance().OpenScene(Scenes::ResultUI, this);
}

void MainGameSceneController::GoHome() {
  // Leaving a run on the way is leaving the song just played, with what it earned.
  if (_currentState == UIState::TransitioningToGamePlay)
    GameManager::Instance().StoreLastPlayLevel();
  if (board_) board_->run().EndOpenRun();
  SceneManager::Instance().OpenScene(Scenes::HomeUI, {}, false);
}

}  // namespace keystride
