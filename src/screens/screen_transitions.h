#pragma once

namespace keystride {

class GameObject;
class Transform;

// The screens' slides: "showtoright" and "showtoleft" bring a screen's page in moving that way,
// "hidetoleft" and "hidetoright" take it out, fading as they go. The page holds everything but
// the background, which stays.
class ScreenTransitions {
 public:
  static constexpr float kDistance = 160;
  static constexpr double kShowSeconds = 0.25;
  static constexpr double kHideSeconds = 0.12;

  // A page over the whole screen under the root, with the slides on the root's animator.
  static Transform& AddPage(GameObject& root);
};

}  // namespace keystride
