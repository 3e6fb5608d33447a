#pragma once

#include <memory>
#include <optional>

#include "platform/core/handle.h"
#include "platform/ui/scene_controller.h"
#include "song/song_tile_data.h"

namespace keystride {

class BoardScene;
class Button;
class GameObject;
class Label;
class LevelLoader;
class Scene;
struct LevelDataModel;

// The game board's screen: plays the chosen song on the board scene, from its ready-made tiles
// when the game ships them, else from its file through the level loader, and takes a life for
// it. The back key leaves for the home screen.
class BoardScreenController : public SceneController {
 public:
  static SceneController& Build(GameObject& root);

  void OnKeyBack() override;
  BoardScene* board() const;

 protected:
  void OnSceneEnable() override;
  void OnDisable() override;

 private:
  void OnSongParsed(bool ok, const std::shared_ptr<LevelDataModel>& level);
  void Play(const std::shared_ptr<LevelDataModel>& level, std::optional<SongTileData> readyMade);
  void ShowError(const char* key);
  void CloseBoard();

  LevelLoader* loader_ = nullptr;
  GameObject* loading_ = nullptr;
  Label* status_ = nullptr;
  Button* back_ = nullptr;  // shown when the song cannot be played
  Handle<BoardScene> board_;
  Handle<Scene> boardScene_;
  bool played_ = false;
};

}  // namespace keystride
