#pragma once

#include <string_view>

#include "core/feedback_data_model.h"
#include "platform/time/scheduler.h"
#include "platform/ui/scene_controller.h"

namespace keystride {

class Button;
class GameObject;
class InputField;
class Label;

// The song-request form: a message of at least MIN_MESSAGE characters and an optional e-mail.
// A valid request is kept in the data folder (and sent to the analytics collector when one is
// configured); the button then says it is sending, thanks the player and the form closes.
class FeedbackPopupController : public SceneController {
 public:
  static constexpr size_t MIN_MESSAGE = 8;
  static constexpr size_t MIN_CHECKED_EMAIL = 4;
  static constexpr double waitBeforeDone = 1.0;
  static constexpr double waitBeforeClose = 0.25;

  static SceneController& Build(GameObject& root);

  static bool IsMessageValid(std::string_view message);
  // An e-mail shorter than MIN_CHECKED_EMAIL characters (none at all) passes; a longer one
  // needs an "@" and a ".".
  static bool IsEmailValid(std::string_view email);

  void OnDataSet(const std::any& data) override;
  void OnKeyBack() override;
  // Both checks run, so both hints can show at once.
  bool ValidationMessage();
  void OnSubmitButtonClicked();
  void OnCloseButtonClicked();

  InputField& message() const { return *txtMessage; }
  InputField& email() const { return *txtEmail; }
  bool isClosing() const;

 private:
  void Submit();
  Task ClosingSequence();
  void StopClosing();

  Label* title = nullptr;
  Label* subTitle = nullptr;
  InputField* txtMessage = nullptr;
  InputField* txtEmail = nullptr;
  Label* lbSubmitButton = nullptr;
  Button* btnSubmit = nullptr;
  Button* btnClose_ = nullptr;
  FeedbackDataModel model;
  TaskHandle closing_;
};

}  // namespace keystride
