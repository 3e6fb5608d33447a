#pragma once

#include <memory>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/vector.h"
#include "song/song_data_model.h"

namespace keystride {

class Button;
class Image;
class Label;
class Transform;

// The home screen's card of the last played song: a turning disc in one of the cover colours,
// the song's title and author, and a play button.
class LastPlayItem : public Component {
 public:
  static LastPlayItem& Build(Transform& parent, Vector2 position);

  const std::shared_ptr<SongDataModel>& Model() const { return _model; }
  // A different song refreshes the labels. Before anything was played the card suggests a song
  // to start with, and its heading says so.
  void SetModel(std::shared_ptr<SongDataModel> song, bool played = true);
  void RefreshView();
  void ButtonClickCallback();

  float _coverRotateSpeed = 90;
  std::vector<Color> _sprCovers;
  Event<std::shared_ptr<SongDataModel>> OnSongItemClicked;

 protected:
  void Start() override;
  void Update() override;

 private:
  Label* heading_ = nullptr;
  Label* _txtSongTitle = nullptr;
  Label* _txtSongAuthor = nullptr;
  Image* _cdCover = nullptr;
  Button* play_ = nullptr;
  Transform* groove_ = nullptr;
  float angle_ = 0;
  std::shared_ptr<SongDataModel> _model;
};

}  // namespace keystride
