/*
 * Links the click of a Button on the same object to the scene manager, reading the target at each
 * click and passing no data.
 */
#include "screens/scene_navigation_button.h"

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "screens/scene_manager.h"

namespace keystride {

void SceneNavigationButton::Start() {
  if (auto* button = gameObject().GetComponent<Button>()) {
    button->onClick.Subscribe([this] { NavigateToSpecifiedScene(); });
  }
}

void SceneNavigationButton::NavigateToSpecifiedScene() {
  SceneManager::Instance().OpenScene(navigateTo, {}, true);
}

}  // namespace keystride
