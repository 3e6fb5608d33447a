#pragma once

#include "platform/ui/scene_controller.h"

namespace keystride {
class Animator;
class ParticleEffect;
}  // namespace keystride

namespace keystride::showcase {

// A popup over the dimmed shield, with a burst of particles and a pulsing title.
class ShowcasePopup : public SceneController {
 public:
  static constexpr const char* kName = "ShowcasePopup";
  static SceneController& Build(GameObject& root);

 protected:
  void OnSceneEnable() override;

 private:
  ParticleEffect* sparks_ = nullptr;
  Animator* title_ = nullptr;
};

}  // namespace keystride::showcase
