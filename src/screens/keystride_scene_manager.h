#pragma once

#include "platform/ui/scene_popup_manager.h"

namespace keystride {

class Engine;

// The game's scene and popup manager: knows every screen and popup the game builds, and opens
// the splash screen first. The back key closes a full-screen ad before it reaches any scene, and
// an ad's call to action opens the song list on the advertised song.
class KeystrideSceneManager : public ScenePopupManager {
 public:
  // Puts the manager, with the game's scenes, on the persistent scene.
  static KeystrideSceneManager& Install(Engine& engine);

 protected:
  void OnFirstScene() override;
  bool TakeKeyBack() override;

 private:
  void RegisterScenes();
};

}  // namespace keystride
