#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/time/tween.h"

namespace keystride {

class Button;
class GameObject;
class Image;
class Transform;

// The filters of the home list: every song, or the songs of one composer or of folk tradition.
enum class Category { All = 0, Traditional = 1, Beethoven = 2, Mozart = 3 };

// The row of category buttons over the home list, with a cursor under the chosen one.
class HomeCategory : public Component {
 public:
  static constexpr int kCategories = 4;
  static constexpr double CURSOR_SECONDS = 0.2;
  static constexpr const char* ALL_KEY = "home_category_all";

  // Both the button's label and the text a song's author must contain.
  static std::string NameOf(Category category);
  static HomeCategory& Build(Transform& parent, Vector2 position);

  void ButtonSelectCategoryCallback(int index);
  Category selected() const { return selected_; }
  const std::vector<Button*>& buttons() const { return _categoryButtons; }

  int _numCategory = kCategories;
  Event<Category> OnSelectCategory;

 protected:
  void Start() override;

 private:
  Transform* _categoryRoot = nullptr;
  Image* _cursor = nullptr;
  std::vector<Button*> _categoryButtons;
  Tween cursorTween_;
  Category selected_ = Category::All;
};

}  // namespace keystride
