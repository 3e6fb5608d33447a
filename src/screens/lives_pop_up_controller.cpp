/*
 * Sells packs of lives for diamonds and shows the current number of lives. Build creates the rows
 * empty; PreparePacks fills them once from the game configuration or the defaults and subscribes
 * to their presses. A press arrives in OnLifeItemClicked, which either changes the profile or
 * opens a message box. The number shown is rewritten on enabling and on LifeChanged, not by the
 * purchase itself.
 */
#include "screens/lives_pop_up_controller.h"

#include <algorithm>

#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/profile_helper.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_builder.h"
#include "screens/lives_exchange_item.h"
#include "screens/message_box_data_model.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
// The four rows are centred at 270, 56, -158 and -372, each a pitch of 214 below the one before.
constexpr float kFirstPackY = 270;
constexpr float kPackPitch = 214;

}  // namespace

// Values and prices pair up by index, so both lists must keep the same order and length: 5 lives
// cost 25 diamonds, 60 cost 200.
const std::vector<int> LivesPopUpController::DEFAULT_VALUES{5, 10, 20, 60};
const std::vector<int> LivesPopUpController::DEFAULT_PRICES{25, 45, 85, 200};

SceneController& LivesPopUpController::Build(GameObject& root) {
  S::MakePanel(root, {920, 1420});
  auto& popup = root.AddComponent<LivesPopUpController>();
  Transform& panel = root.transform();
  UIBuilder::AddKeyLabel(panel, "Title", {0, 600}, {840, 100}, "lives_title", 60, S::kInk);
  S::AddIcon(panel, "Icon", {-60, 464}, 80, S::HEART, S::kLife);
  popup._txtCurrentLive = &S::AddText(panel, "CurrentLives", {70, 460}, {180, 100}, 72, S::kInk);
  for (int i = 0; i < kPacks; ++i) {
    popup._liveExchangeItems.push_back(
        &LivesExchangeItem::Build(panel, i, kFirstPackY - kPackPitch * static_cast<float>(i)));
  }
  Button& close =
      S::AddButton(panel, "LivesClose", {0, -606}, {420, S::kTouch}, "pu_btn_close", S::kMuted);
  close.onClick.Subscribe([&popup] { popup.CloseThisPopUp(); });
  return popup;
}

// The popup can be enabled many times; preparing again would add a second subscription to the
// packs, and one press would then buy twice.
void LivesPopUpController::OnEnabledAfterStart() {
  if (prepared_) return;
  prepared_ = true;
  PreparePacks();
}

void LivesPopUpController::PreparePacks() {
  const auto& configs = GameManager::Instance().GameConfigs();
  std::vector<int> values = DEFAULT_VALUES;
  std::vector<int> prices = DEFAULT_PRICES;
  if (configs) {
    // Missing values replace the prices as well, because the two lists only make sense as pairs.
    // The defaults are written into the configuration object itself, so its other readers see them
    // too.
    if (configs->lives_exchange_values.empty()) {
      configs->lives_exchange_values = DEFAULT_VALUES;
      configs->lives_exchange_prices = DEFAULT_PRICES;
    }
    values = configs->lives_exchange_values;
    prices = configs->lives_exchange_prices;
  }
  // A pack without a price is never sold for nothing.
  const size_t priced = std::min(values.size(), prices.size());
  // Rows beyond the shorter list are hidden, and entries beyond the rows are ignored. With 4
  // values and 3 prices, the fourth row disappears.
  for (size_t i = 0; i < _liveExchangeItems.size(); ++i) {
    LivesExchangeItem& view = *_liveExchangeItems[i];
    if (i >= priced) {
      view.gameObject().SetActive(false);
      continue;
    }
    view.Price = prices[i];
    view.LiveValue = values[i];
    // Prepared once, so each pack has one subscription.
    view.OnLiveItemClicked.Subscribe([this](LivesExchangeItem& item) { OnLifeItemClicked(item); });
    view.InitUI();
  }
}

void LivesPopUpController::OnSceneEnable() {
  // Changes made while the popup was disabled were not heard, so the number is written before
  // listening starts. The handler stays in a member because OnDisable must unsubscribe the same
  // one.
  WriteLives();
  onLivesChanged_ =
      MessageBus::Handler([this](const Message& message) { OnLivesChanged(message); });
  MessageBus::Instance().Subscribe(MessageBusType::LifeChanged, onLivesChanged_);
}

void LivesPopUpController::OnDisable() {
  if (MessageBus::HasInstance()) {
    MessageBus::Instance().Unsubscribe(MessageBusType::LifeChanged, onLivesChanged_);
  }
}

void LivesPopUpController::OnLivesChanged(const Message& /*message*/) {
  WriteLives();
}

void LivesPopUpController::WriteLives() {
  _txtCurrentLive->text = std::to_string(ProfileHelper::Instance().CurrentLife());
}

// With 30 diamonds and a price of 45, the box reports 15 missing and nothing is bought. With 50,
// the lives are added and 5 diamonds remain; having exactly the price is enough.
void LivesPopUpController::OnLifeItemClicked(LivesExchangeItem& view) {
  ProfileHelper& profile = ProfileHelper::Instance();
  const int diamonds = profile.CurrentDiamond();
  if (diamonds < view.Price) {
    const Localization& texts = engine().Service<Localization>();
    MessageBoxDataModel box(
        S::FillIn(texts.Get("pu_not_enough_diamonds_lives"), std::to_string(view.Price - diamonds)),
        [] {});
    box.messageYes = texts.Get("pu_btn_ok");
    SceneManager::Instance().OpenPopup(Scenes::MessageBoxPopup, box);
    return;
  }
  profile.SetCurrentLife(profile.CurrentLife() + view.LiveValue);
  profile.SetCurrentDiamond(diamonds - view.Price);
  AnalyticsHelper::Instance().LogBuyInGameItem("life", view.LiveValue, view.Price);
}

void LivesPopUpController::CloseThisPopUp() {
  Close();
}

}  // namespace keystride
