/*
 * On start, finds a button at or below its object and makes its click open popupScene, read at
 * click time.
 */
#include "screens/popup_button.h"

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "screens/scene_manager.h"

namespace keystride {

void PopupButton::Start() {
  if (auto* button = gameObject().GetComponentInChildren<Button>()) {
    button->onClick.Subscribe([this] { SceneManager::Instance().OpenPopup(popupScene); });
  }
}

}  // namespace keystride
