#pragma once

#include "platform/core/component.h"
#include "screens/scenes.h"

namespace keystride {

// Makes the first button among its object's children open a popup.
class PopupButton : public Component {
 public:
  Scenes popupScene = Scenes::MessageBoxPopup;

 protected:
  void Start() override;
};

}  // namespace keystride
