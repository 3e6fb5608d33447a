#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/label.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/ui_event_system.h"

namespace keystride {
namespace {

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t CountCharacters(const std::string& text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

void EraseLastCharacter(std::string& text) {
  while (!text.empty() && IsContinuation(text.back())) text.pop_back();
  if (!text.empty()) text.pop_back();
}

}  // namespace

void InputField::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Refresh();
  onValueChanged.Raise(text_);
}

bool InputField::isFocused() const {
  auto* events = engine().FindService<UIEventSystem>();
  return events && events->focus() == this;
}

Label& InputField::ChildLabel(GameObject*& child, const char* name) {
  const auto& children = transform().children();
  bool mine =
      child && std::find(children.begin(), children.end(), &child->transform()) != children.end();
  if (!mine) {
    child = &engine().CreateGameObject(name, &transform());
    const UIRect* own = gameObject().GetComponent<UIRect>();
    Vector2 size = own ? own->size : Vector2{400, 80};
    child->AddComponent<UIRect>(Vector2{size.x - 32, size.y});
    Label& label = child->AddComponent<Label>();
    label.fontSize = size.y * 0.5f;
    label.align = TextAlign::Left;
    label.wrap = false;
  }
  return *child->GetComponent<Label>();
}

Label& InputField::textLabel() {
  return ChildLabel(textObject_, "Text");
}
Label& InputField::placeholder() {
  return ChildLabel(placeholderObject_, "Placeholder");
}

void InputField::OnPointerClick(const PointerEvent& /*event*/) {
  if (isFocused()) return;
  engine().Service<UIEventSystem>().SetFocus(this);
  engine().Service<Input>().StartTextInput();
  caretPhase_ = 0;
  Refresh();
}

void InputField::OnFocusLost() {
  engine().Service<Input>().StopTextInput();
  Refresh();
  onEndEdit.Raise(text_);
}

void InputField::OnDisable() {
  if (isFocused()) engine().Service<UIEventSystem>().SetFocus(nullptr);
}

void InputField::Update() {
  if (!isFocused()) return;
  Input& input = engine().Service<Input>();
  std::string edited = text_;
  for (char c : input.text()) {
    if (!IsContinuation(c) && characterLimit > 0 && CountCharacters(edited) >= characterLimit)
      break;
    edited += c;
  }
  if (input.GetKeyDown(Key::Backspace)) EraseLastCharacter(edited);
  if (edited != text_) {
    caretPhase_ = 0;
    SetText(edited);
  }
  caretPhase_ += engine().time().unscaledDeltaTime;
  Refresh();
  if (input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Escape)) {
    engine().Service<UIEventSystem>().SetFocus(nullptr);
  }
}

void InputField::Refresh() {
  const bool focused = isFocused();
  // The caret blinks twice a second while editing.
  const bool caret = focused && std::fmod(caretPhase_, 1.0) < 0.5;
  textLabel().text = text_ + (caret ? "|" : "");
  placeholder().gameObject().SetActive(text_.empty() && !focused);
}

}  // namespace keystride
