/*
 * Builds the row of filter buttons and moves a cursor beneath the chosen one. Build makes the bar
 * and cursor, and Start later adds the buttons, so the button list is empty until then. A press
 * goes through ButtonSelectCategoryCallback, which stores the choice, tells subscribers, then
 * slides the cursor and recolours the captions.
 */
#include "screens/home_category.h"

#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/render/ui_rect.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
constexpr float kWidth = 1000;
constexpr float kButtonWidth = 236;
constexpr float kButtonHeight = ScreenStyle::kTouch;
// Four buttons leave three gaps to share the remaining width: (1000 - 4 * 236) / 3 is about 18.7.
constexpr float kSpacing = (kWidth - kButtonWidth * HomeCategory::kCategories) / 3;

// Gives a button's centre relative to the middle of the bar: index 0 lands at -382 and index 3 at
// 382.
float XOf(int index) {
  return -kWidth / 2 + kButtonWidth / 2 + static_cast<float>(index) * (kButtonWidth + kSpacing);
}

}  // namespace

std::string HomeCategory::NameOf(Category category) {
  switch (category) {
    case Category::All:
      return "All";
    case Category::Traditional:
      return "Traditional";
    case Category::Beethoven:
      return "Beethoven";
    case Category::Mozart:
      return "Mozart";
  }
  return "";
}

HomeCategory& HomeCategory::Build(Transform& parent, Vector2 position) {
  GameObject& bar = UIBuilder::Node(parent, "HomeCategory", position, {kWidth, kButtonHeight + 30});
  auto& category = bar.AddComponent<HomeCategory>();
  category._categoryRoot = &bar.transform();
  category._cursor =
      &UIBuilder::AddImage(bar.transform(), "Cursor", {XOf(0), -kButtonHeight / 2 - 4},
                           {kButtonWidth - 60, 8}, Sprite::Rounded(4), S::kAccent);
  return category;
}

void HomeCategory::Start() {
  // The index doubles as the Category value, so a count above the enum's four entries would give
  // buttons with empty names.
  for (int i = 0; i < _numCategory; ++i) {
    const std::string name = NameOf(static_cast<Category>(i));
    Button& button = UIBuilder::AddButton(*_categoryRoot, "Category" + name, {XOf(i), 6},
                                          {kButtonWidth, kButtonHeight}, name, S::kCard);
    Label& caption = S::CaptionOf(button);
    // Every song passes the "All" filter, so only its caption is a word to translate.
    if (i == static_cast<int>(Category::All)) caption.key = ALL_KEY;
    caption.fontSize = 38;
    button.onClick.Subscribe([this, i] { ButtonSelectCategoryCallback(i); });
    caption.color = i == 0 ? S::kAccent : S::kInk;
    _categoryButtons.push_back(&button);
  }
}

void HomeCategory::ButtonSelectCategoryCallback(int index) {
  selected_ = static_cast<Category>(index);
  OnSelectCategory.Raise(selected_);
  // Stops a slide still under way, so that two tweens never pull the cursor towards different
  // buttons after quick presses.
  cursorTween_.Kill();
  Vector3 to = _cursor->transform().localPosition;
  to.x = XOf(index);
  cursorTween_ = engine()
                     .Service<TweenManager>()
                     .MoveLocal(_cursor->transform(), to, CURSOR_SECONDS)
                     .SetEase(Ease::OutQuad);
  for (size_t i = 0; i < _categoryButtons.size(); ++i) {
    S::CaptionOf(*_categoryButtons[i]).color = static_cast<int>(i) == index ? S::kAccent : S::kInk;
  }
}

}  // namespace keystride
