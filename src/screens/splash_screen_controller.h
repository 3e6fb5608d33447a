#pragma once

#include <string>

#include "platform/ui/scene_controller.h"

namespace keystride {

class Button;
class GameInitializer;
class GameObject;
class Image;
class Label;
class Toggle;

// The first screen: the game's name, the loading bar of the startup, its messages (with a retry
// when a step failed) and the language toggles.
class SplashScreenController : public SceneController {
 public:
  static constexpr double _fadeInDuration = 0.5;
  static constexpr double _fadeOutDuration = 0.25;
  // A toggle's name is this prefix followed by the language's name.
  static constexpr const char* TOGGLE_PREFIX = "Toggle";

  // The splash screen with the startup on it.
  static SceneController& Build(GameObject& root);

  void Initialize() {}
  void UpdateLoadProgress(float progress);
  void ShowMessage(const std::string& message);
  void HideMessage();
  void EnterGame();
  void OnLanguageChanged(Toggle& toggle);

  float loadProgress() const;
  GameInitializer& initializer() const { return *initializer_; }

 private:
  void BuildLanguageToggles(Transform& root);

  Label* _txtLoading = nullptr;
  Image* _loadingBar = nullptr;
  Button* _btnRetry = nullptr;
  GameInitializer* initializer_ = nullptr;
};

}  // namespace keystride
