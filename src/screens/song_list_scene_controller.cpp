/*
 * Puts the song list on screen and brings a chosen song into view. A storeID arrives either
 * through OnDataSet, which keeps it in focus_ until OnSceneEnable has refreshed the list, or
 * straight from ShowSong when the list is already the current scene. Between OnSceneEnable and
 * OnDisable the screen listens for scene changes, so that its leaving animation mirrors the way it
 * came in.
 */
#include "screens/song_list_scene_controller.h"

#include <any>
#include <utility>

#include "core/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/time/animator.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/scene_popup_manager.h"
#include "platform/ui/ui_builder.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"
#include "screens/screen_transitions.h"
#include "screens/song_list_view.h"

namespace keystride {

SceneController& SongListSceneController::Build(GameObject& root) {
  using S = ScreenStyle;
  auto& screen = root.AddComponent<SongListSceneController>();
  S::AddBackground(root.transform());
  Transform& canvas = ScreenTransitions::AddPage(root);
  screen._animator = root.GetComponent<Animator>();
  S::AddText(CanvasAnchor::AddGroup(canvas, CanvasAnchor::Edge::Top), "Title", {-220, 690},
             {560, 110}, 72, S::kInk, "songlist_title");
  screen.viewSongList_ = &SongListView::Build(canvas, {0, -91}, {1040, 1362});
  CanvasAnchor::Pin(screen.viewSongList_->gameObject(), CanvasAnchor::Edge::Stretch);
  return screen;
}

void SongListSceneController::ShowSong(const std::string& storeID) {
  SceneManager& scenes = SceneManager::Instance();
  // A replay that an ad's close has just set off gives way to the song the ad offered.
  scenes.CancelMainGameOpening();
  if (scenes.CurrentScene != Scenes::SongList) {
    scenes.OpenScene(Scenes::SongList, storeID, false);
    return;
  }
  // Already in front: an opening would do nothing.
  auto* screen = dynamic_cast<SongListSceneController*>(ScenePopupManager::Instance().topScreen());
  if (screen) screen->viewSongList().FocusSong(storeID);
}

void SongListSceneController::OnDataSet(const std::any& data) {
  // The pointer form of any_cast gives null instead of throwing when the data is empty or not
  // exactly a std::string. focus_ is then cleared, so a song from an earlier opening is not shown
  // again.
  const std::string* storeID = std::any_cast<std::string>(&data);
  focus_ = storeID ? *storeID : "";
}

void SongListSceneController::OnSceneEnable() {
  SceneManager& scenes = SceneManager::Instance();
  _animator->SetTrigger(scenes.BeforeScene == Scenes::HomeUI ? "showtoleft" : "showtoright");
  sceneChange_ = scenes.onSceneChange.Subscribe([this](Scenes target) { OnSceneChange(target); });
  GameManager& game = GameManager::Instance();
  if (game.SessionData()) game.SessionData()->needAttentionSongList = false;
  viewSongList_->RefreshSongList(game.StoreData());
  // FocusSong searches the songs the list holds, so it has to follow the refresh. The exchange
  // empties focus_, so the next enabling does not scroll again.
  if (!focus_.empty()) viewSongList_->FocusSong(std::exchange(focus_, ""));
}

// The handler captures this, so it must not stay subscribed once the screen is disabled. The check
// avoids asking for a scene manager that is already gone.
void SongListSceneController::OnDisable() {
  if (SceneManager::HasInstance()) SceneManager::Instance().onSceneChange.Unsubscribe(sceneChange_);
}

void SongListSceneController::OnSceneChange(Scenes target) {
  _animator->SetTrigger(target == Scenes::HomeUI ? "hidetoright" : "hidetoleft");
}

void SongListSceneController::OnKeyBack() {
  SceneManager::Instance().OpenExitConfirmation();
}

}  // namespace keystride
