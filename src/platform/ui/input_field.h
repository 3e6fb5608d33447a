#pragma once

#include <string>

#include "platform/core/event.h"
#include "platform/ui/pointer_handler.h"

namespace keystride {

class GameObject;
class Label;

// A one-field text editor. A press focuses it and starts text input; typed text, Backspace and
// Return (or another press elsewhere) edit and end it. Its text and its placeholder (shown
// while the text is empty and the field is not being edited) are labels inside it.
class InputField : public PointerHandler {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  bool isFocused() const;
  Label& textLabel();
  Label& placeholder();

  void OnPointerClick(const PointerEvent& event) override;
  void OnFocusLost() override;

  size_t characterLimit = 0;  // in characters; 0: none
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  Label& ChildLabel(GameObject*& child, const char* name);
  void Refresh();

  std::string text_;
  GameObject* textObject_ = nullptr;
  GameObject* placeholderObject_ = nullptr;
  double caretPhase_ = 0;
};

}  // namespace keystride
