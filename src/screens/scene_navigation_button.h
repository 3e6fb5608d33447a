#pragma once

#include "platform/core/component.h"
#include "screens/scenes.h"

namespace keystride {

// Makes the button on its object open a screen, animated.
class SceneNavigationButton : public Component {
 public:
  void NavigateToSpecifiedScene();

  Scenes navigateTo = Scenes::HomeUI;

 protected:
  void Start() override;
};

}  // namespace keystride
