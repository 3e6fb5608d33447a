/*
 * Runs one song from loading page to board and back to the home screen. OnSceneEnable picks the
 * source: ready-made tiles go straight to Play, while a download comes back later through
 * OnSongParsed. Both routes end in Play, which installs the board and hides the loading page, or
 * in ShowError, which brings that page back with a message and a way out. The board lives in its
 * own scene, so CloseBoard has to unload it separately when this screen is enabled again or
 * disabled.
 */
#include "screens/board_screen_controller.h"

#include "core/game_manager.h"
#include "core/lives_manager.h"
#include "gameplay/board_scene.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_builder.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"
#include "song/level_loader.h"
#include "song/save_binary_song_data_system.h"

namespace keystride {

SceneController& BoardScreenController::Build(GameObject& root) {
  using S = ScreenStyle;
  auto& screen = root.AddComponent<BoardScreenController>();
  // The loading page; the board scene draws itself below it once the song plays.
  screen.loading_ = &UIBuilder::Node(root.transform(), "Loading", {0, 0}, {0, 0});
  S::AddBackground(screen.loading_->transform());
  screen.status_ = &UIBuilder::AddLabel(screen.loading_->transform(), "Status", {0, 0}, {900, 300},
                                        "", 48, S::kInk);
  screen.back_ = &S::AddButton(screen.loading_->transform(), "Back", {0, -300}, {560, S::kTouch},
                               "maingame_back", S::kAccent);
  screen.back_->onClick.Subscribe([&screen] { screen.OnKeyBack(); });
  screen.loader_ = &root.AddComponent<LevelLoader>();
  // The detailed error goes to the log, while the player sees a fixed localised message.
  screen.loader_->OnDownloadSongError.Subscribe([&screen](const std::string& error) {
    Log::Warning("The song could not be downloaded: " + error);
    screen.ShowError("er_download_song_failed");
  });
  screen.loader_->OnSongParsed.Subscribe([&screen](bool ok, std::shared_ptr<LevelDataModel> level) {
    screen.OnSongParsed(ok, level);
  });
  return screen;
}

void BoardScreenController::OnSceneEnable() {
  // Any board from an earlier visit goes first, so a new one is never installed beside it.
  CloseBoard();
  const auto& session = GameManager::Instance().SessionData();
  if (!session || !session->currentLevel || !session->currentLevel->songData) {
    ShowError("er_parse_song_failed");
    return;
  }
  loading_->SetActive(true);
  // Hidden while loading; ShowError brings it back.
  back_->gameObject().SetActive(false);
  const std::shared_ptr<SongDataModel>& song = session->currentLevel->songData;
  // A bundled song's tiles come ready-made with the game; any other song is downloaded.
  auto readyMade = SaveBinarySongDataSystem::LoadTileDataFromResource(song->storeID);
  // The versions must match exactly: tiles of version 2 for a song of version 3 are passed over
  // and the song is downloaded.
  if (readyMade && readyMade->songDataModel && readyMade->songDataModel->version == song->version) {
    // This level carries just the song data; its tiles travel separately, as the second argument
    // of Play.
    auto level = std::make_shared<LevelDataModel>();
    level->songData = song;
    Play(level, std::move(readyMade));
    return;
  }
  status_->key = "maingame_downloading";
  loader_->DownLoadAndCacheSongData(song);
}

void BoardScreenController::OnSongParsed(bool ok, const std::shared_ptr<LevelDataModel>& level) {
  if (!ok || !level) return ShowError("er_parse_song_failed");
  Play(level, std::nullopt);
}

void BoardScreenController::Play(const std::shared_ptr<LevelDataModel>& level,
                                 std::optional<SongTileData> readyMade) {
  std::string error;
  BoardScene* board = BoardScene::Install(engine(), level, error, std::move(readyMade));
  if (!board) {
    Log::Warning("The song cannot be played: " + error);
    return ShowError("er_parse_song_failed");
  }
  board_ = board;
  boardScene_ = &board->gameObject().scene();
  // The session is used without a null check here because OnSceneEnable turns a missing one away
  // before either route to Play begins.
  GameManager::Instance().SessionData()->currentLevel = level;
  // Taken after the board is installed, so a song that fails to load or install costs no life.
  LivesManager::Instance().ReduceLife();
  played_ = true;
  loading_->SetActive(false);
}

void BoardScreenController::ShowError(const char* key) {
  loading_->SetActive(true);
  status_->key = key;
  back_->gameObject().SetActive(true);
}

// Null until Play has succeeded, and again after CloseBoard, so callers must check it.
BoardScene* BoardScreenController::board() const {
  return board_.Get();
}

void BoardScreenController::CloseBoard() {
  Scene* scene = boardScene_.Get();
  // No scene means no board is up, which makes repeated calls harmless.
  if (!scene) return;
  engine().UnloadScene(*scene);
  boardScene_ = {};
  board_ = {};
  // An empty mapping replaces the one in force while the board was up.
  engine().Service<Input>().SetKeyMapping({});
}

void BoardScreenController::OnDisable() {
  CloseBoard();
}

void BoardScreenController::OnKeyBack() {
  // The song just played is the home screen's last played one.
  if (played_) GameManager::Instance().StoreLastPlayLevel();
  // Cleared so that a later visit whose song never starts does not store a last played level.
  played_ = false;
  SceneManager::Instance().OpenScene(Scenes::HomeUI, {}, false);
}

}  // namespace keystride
