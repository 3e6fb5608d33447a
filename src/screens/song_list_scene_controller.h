#pragma once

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
};

}  // namespace keystride
