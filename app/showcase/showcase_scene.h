#pragma once

namespace keystride {

class Engine;
class ScenePopupManager;

namespace showcase {

// The widget showcase shown until the game's own screens take over: the screen "Showcase" with
// a title, a localised greeting and its language toggles, an input field, a progress bar, two
// buttons and a recycled list of 200 rows; the popup "ShowcasePopup" and the message box
// "ShowcaseMessageBox".
class ShowcaseScene {
 public:
  static constexpr const char* kScreen = "Showcase";

  static void Register(ScenePopupManager& manager);
  // Makes the scene and popup manager with the showcase as its first scene.
  static ScenePopupManager& Install(Engine& engine);
};

}  // namespace showcase
}  // namespace keystride
