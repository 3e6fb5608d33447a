#pragma once

#include "platform/ui/scene_controller.h"
#include "screens/message_box_data_model.h"

namespace keystride {

class Button;
class GameObject;
class Label;
class RowLayout;

// The generic message box: a text and up to two buttons, centred in their row. A button runs
// its callback, then the box closes.
class MessageBoxController : public SceneController {
 public:
  static SceneController& Build(GameObject& root);

  void OnDataSet(const std::any& data) override;
  void OnYesButtonClicked();
  void OnNoButtonClicked();

 private:
  void Refresh();

  MessageBoxDataModel model_;
  Label* _txtMessage = nullptr;
  Button* _btnYes = nullptr;
  Button* _btnNo = nullptr;
  RowLayout* _buttonRow = nullptr;
};

}  // namespace keystride
