#pragma once

#include <string_view>

namespace keystride {

// What the player-data managers need from scene navigation, which sits above them. The screens
// connect one through GameManager::SetSceneHost; without one no run's scene is showing and
// there is no loading overlay to hide.
class SceneHost {
 public:
  virtual ~SceneHost() = default;

  // The current screen is the game board (a diamond change is then saved after the run).
  virtual bool IsCurrentSceneMainGame() const = 0;
  // The scene manager's counted loading overlay.
  virtual void SetLoadingVisible(bool visible) = 0;
  // Opens a popup by scene name above the current screen.
  virtual void OpenPopup(std::string_view sceneName) = 0;
};

}  // namespace keystride
