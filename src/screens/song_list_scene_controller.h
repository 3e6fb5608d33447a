#pragma once

#include <string>

#include "platform/ui/scene_controller.h"
#include "screens/scenes.h"

namespace keystride {

class Animator;
class GameObject;
class SongListView;

// The song list screen: the whole catalogue, numbered, in one long recycled list.
class SongListSceneController : public SceneController {
 public:
  static SceneController& Build(GameObject& root);
  // Opens the list (or stays on it) with the song of that storeID in view and highlighted.
  static void ShowSong(const std::string& storeID);

  // The data of an opening may be a storeID: the song to show.
  void OnDataSet(const std::any& data) override;
  void OnKeyBack() override;
  void OnSceneChange(Scenes target);
  SongListView& viewSongList() const { return *viewSongList_; }

 protected:
  void OnSceneEnable() override;
  void OnDisable() override;

 private:
  SongListView* viewSongList_ = nullptr;
  Animator* _animator = nullptr;
  int sceneChange_ = 0;
  std::string focus_;  // the song to show once the list is refreshed
};

}  // namespace keystride
