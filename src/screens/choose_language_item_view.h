#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/vector.h"

namespace keystride {

class Button;
class GameObject;
class Label;
class Transform;
struct GameLanguage;

// One language of the language choice: its name in its own script, and a mark while it is the
// current one. A press makes it the current language and announces the change; the mark
// follows the announcement, not the press.
class ChooseLanguageItemView : public Component {
 public:
  // An entry named after the language, with its only button.
  static ChooseLanguageItemView& Build(Transform& parent, Vector2 position, float width,
                                       const GameLanguage& entry);

  void InitUI(const std::string& current);
  void LanguageSelected(bool shown);
  void ChooseLanguageClick();
  bool isSelected() const;

  Label* lbLanguage = nullptr;
  GameObject* selected = nullptr;
  Button* btnChoose = nullptr;
  std::string language;
  std::string caption;  // the language's name in its own script
};

}  // namespace keystride
