#pragma once

#include <any>
#include <memory>
#include <vector>

#include "platform/ui/scene_controller.h"
#include "song/song_data_model.h"

namespace keystride {

class GameObject;
class ScrollList;
class SongItemView;
class Transform;

// The songs a run unlocked, one row each, and a close button. A tap on a row plays that song at
// once (one per visit), or offers lives when none is left.
class UnlockSongPopupController : public SceneController {
 public:
  static constexpr float kRowScale = 0.9f;
  static constexpr int kRowsInView = 4;

  static SceneController& Build(GameObject& root);

  // Takes a NewlyUnlockedSongModel; anything else closes the popup.
  void OnDataSet(const std::any& data) override;
  void OnSongItemClicked(const std::shared_ptr<SongDataModel>& song);
  void ClosePopup();

  const std::vector<SongItemView*>& rows() const { return rows_; }

 protected:
  void OnSceneEnable() override;

 private:
  void ShowSongs(const std::vector<std::shared_ptr<SongDataModel>>& songs);

  ScrollList* list_ = nullptr;
  Transform* title_ = nullptr;
  Transform* hint_ = nullptr;
  Transform* close_ = nullptr;
  Transform* _songItemRoot = nullptr;
  std::vector<std::shared_ptr<SongDataModel>> _newSongs;
  std::vector<SongItemView*> rows_;
  bool _shouldProcessSongItemClick = true;
};

}  // namespace keystride
