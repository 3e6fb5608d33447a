#pragma once

namespace keystride {

class Animator;
class GameObject;

// The screens' slides: "showtoright" and "showtoleft" bring a screen in moving that way,
// "hidetoleft" and "hidetoright" take it out, fading as they go.
class ScreenTransitions {
 public:
  static constexpr float kDistance = 160;
  static constexpr double kShowSeconds = 0.25;
  static constexpr double kHideSeconds = 0.12;

  static Animator& Add(GameObject& root);
};

}  // namespace keystride
