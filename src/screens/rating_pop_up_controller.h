#pragma once

#include "platform/ui/scene_controller.h"

namespace keystride {

class Button;
class GameObject;
class RateButton;

// The request to rate the game, shown once after enough result screens: rating opens the
// store's page and closes the request, as does "later".
class RatingPopUpController : public SceneController {
 public:
  static SceneController& Build(GameObject& root);

  void RatingClick();
  void CloseScene();

 private:
  Button* _btnClose = nullptr;
  Button* _btnRate = nullptr;
  RateButton* rateButton_ = nullptr;
};

}  // namespace keystride
