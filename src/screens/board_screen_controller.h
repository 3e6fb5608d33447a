#pragma once

#include <memory>

#include "platform/core/handle.h"
#include "platform/ui/scene_controller.h"

namespace keystride {

class BoardScene;
class GameObject;
class Label;
class LevelLoader;
class Scene;
struct LevelDataModel;

// The game board's screen: loads the chosen song through the level loader, takes a life and
// plays it on the board scene. The back key leaves for the home screen.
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
  void ShowError(const char* key);
  void CloseBoard();

  LevelLoader* loader_ = nullptr;
  GameObject* loading_ = nullptr;
  Label* status_ = nullptr;
  Handle<BoardScene> board_;
  Handle<Scene> boardScene_;
  bool played_ = false;
};

}  // namespace keystride
