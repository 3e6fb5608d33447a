/*
 * Lists the shipped languages and reacts to language changes while it is enabled. Rows are built
 * once; OnSceneEnable subscribes to the message bus and marks the current language, and OnDisable
 * unsubscribes. A press on a row reaches this popup as a bus message, and OnLanguageChanged then
 * sets the font, redraws the marks and logs the choice.
 */
#include "screens/choose_language_pop_up.h"

#include <string>

#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_builder.h"
#include "screens/choose_language_item_view.h"
#include "screens/game_language.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
constexpr float kCardWidth = 900;
constexpr float kTitleY = 510;
constexpr float kFirstItemY = 310;
// A row's height plus a gap of 24, so rows stay apart if the touch size changes.
constexpr float kItemStep = S::kTouch + 24;

}  // namespace

SceneController& ChooseLanguagePopUp::Build(GameObject& root) {
  S::MakePanel(root, {kCardWidth, 1260});
  auto& popup = root.AddComponent<ChooseLanguagePopUp>();
  Transform& card = root.transform();
  S::AddTitle(card, "pu_language_title", {0, kTitleY}, 480);
  S::AddCloseButton(card, {kCardWidth / 2 - 110, kTitleY}).onClick.Subscribe([&popup] {
    popup.ClosePopUp();
  });
  float y = kFirstItemY;
  for (const GameLanguage& language : kGameLanguages) {
    popup.items_.push_back(
        &ChooseLanguageItemView::Build(card, {0, y}, kCardWidth - 120, language));
    y -= kItemStep;
  }
  return popup;
}

void ChooseLanguagePopUp::OnSceneEnable() {
  // Kept in a member because Unsubscribe needs the same handler that was subscribed.
  languageChanged_ =
      MessageBus::Handler([this](const Message& message) { OnLanguageChanged(message); });
  MessageBus::Instance().Subscribe(MessageBusType::LanguageChanged, languageChanged_);
  // The language may have changed while the popup was not listening, so the marks are set afresh.
  InitItems(engine().Service<Localization>().language());
}

void ChooseLanguagePopUp::OnDisable() {
  // The bus may already be gone at shutdown, and there is then nothing to unsubscribe from.
  if (MessageBus::HasInstance()) {
    MessageBus::Instance().Unsubscribe(MessageBusType::LanguageChanged, languageChanged_);
  }
}

void ChooseLanguagePopUp::OnLanguageChanged(const Message& message) {
  const auto* language = std::any_cast<std::string>(&message.data);
  // A message whose data is not a std::string is ignored, leaving font and marks alone.
  if (!language) return;
  GameManager::Instance().SetupGameFont(*language);
  InitItems(*language);
  AnalyticsHelper::Instance().LogClickItem(CLICK_PREFIX + *language);
}

void ChooseLanguagePopUp::InitItems(const std::string& current) {
  for (ChooseLanguageItemView* item : items_) item->InitUI(current);
}

void ChooseLanguagePopUp::ClosePopUp() {
  Close();
}

}  // namespace keystride
