#pragma once

#include <functional>
#include <string>

#include "platform/ui/scene_controller.h"

namespace keystride {
class Button;
class Label;
class RowLayout;
}  // namespace keystride

namespace keystride::showcase {

// What the showcase's message box says and does: its data when it is opened.
struct ShowcaseMessage {
  std::string text;
  std::string yes = "OK";
  std::string no;  // empty: no second button
  std::function<void()> onYes;
};

// A message with one or two buttons, centred in a row; either button closes the box.
class ShowcaseMessageBox : public SceneController {
 public:
  static constexpr const char* kName = "ShowcaseMessageBox";
  static SceneController& Build(GameObject& root);

  void OnDataSet(const std::any& data) override;

 private:
  void Answer(bool yes);

  ShowcaseMessage message_;
  Label* text_ = nullptr;
  Button* yes_ = nullptr;
  Button* no_ = nullptr;
  RowLayout* row_ = nullptr;
};

}  // namespace keystride::showcase
