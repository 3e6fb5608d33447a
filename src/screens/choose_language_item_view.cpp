/*
 * Builds one row of the language choice and handles its press. A press changes the language in
 * Localization and then announces it on the message bus; the row does not mark itself. The
 * listener answers by calling InitUI on the rows, which compares the current language with the
 * row's own name and moves the mark.
 */
#include "screens/choose_language_item_view.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "base/message_bus.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_builder.h"
#include "screens/game_language.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;

// Compares without regard to case. The four-iterator form of std::equal also compares lengths, so
// "English" matches "english" but not "Eng".
bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The cast is needed because tolower is undefined for negative char values, which bytes of
    // non-ASCII text can be.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

ChooseLanguageItemView& ChooseLanguageItemView::Build(Transform& parent, Vector2 position,
                                                      float width, const GameLanguage& entry) {
  GameObject& node = UIBuilder::Node(parent, entry.name, position, {width, S::kTouch});
  auto& item = node.AddComponent<ChooseLanguageItemView>();
  item.language = entry.name;
  item.caption = entry.caption;
  item.btnChoose =
      &UIBuilder::AddButton(node.transform(), "Choose", {0, 0}, {width, S::kTouch}, "", S::kPaper);
  item.lbLanguage = &S::CaptionOf(*item.btnChoose);
  item.lbLanguage->fontSize = 52;
  item.lbLanguage->color = S::kInk;
  // Each language is named in its own script, whatever the current font is.
  item.lbLanguage->font = node.engine().Service<FontLibrary>().Load(entry.font);
  // Sits 80 in from the right edge: for a row 780 wide the centre is at x = 310.
  item.selected = &S::AddIcon(item.btnChoose->transform(), "Selected", {width / 2 - 80, 0}, 64,
                              S::CHECK, S::kAccent)
                       .gameObject();
  item.btnChoose->onClick.Subscribe([&item] { item.ChooseLanguageClick(); });
  return item;
}

void ChooseLanguageItemView::InitUI(const std::string& current) {
  lbLanguage->text = caption;
  LanguageSelected(SameName(current, language));
}

void ChooseLanguageItemView::LanguageSelected(bool shown) {
  selected->SetActive(shown);
  lbLanguage->color = shown ? S::kAccent : S::kInk;
}

bool ChooseLanguageItemView::isSelected() const {
  // Read from the mark itself, so no separate flag can disagree with what is shown.
  return selected->activeSelf();
}

void ChooseLanguageItemView::ChooseLanguageClick() {
  Localization& texts = engine().Service<Localization>();
  // The language is set before the announcement, so listeners already find the new one in
  // Localization. The message carries the name read back from there, not this row's own field.
  texts.SetLanguage(language);
  MessageBus::Annouce(
      std::make_shared<Message>(Message{MessageBusType::LanguageChanged, texts.language()}));
}

}  // namespace keystride
