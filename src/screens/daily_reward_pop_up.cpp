/*
 * Lays out the seven day cards once and fills them when the offer text arrives: OnDataSet parses
 * the text into a day index, and InitUI gives each card its rewards and its state relative to that
 * index. A claim on a card and the later button both end in ClosePopUp. The later button stores
 * nothing, so the day stays unclaimed.
 */
#include "screens/daily_reward_pop_up.h"

#include "core/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_builder.h"
#include "screens/daily_reward_check.h"
#include "screens/daily_reward_item_view.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
constexpr float kPitch = DailyRewardItemView::kWidth + 20;

// `configured` is null while no configuration is loaded. The result refers to one of the two
// arguments and is not a copy, so both must outlive its use.
const std::vector<int>& TableOr(const std::vector<int>* configured,
                                const std::vector<int>& fallback) {
  return configured && !configured->empty() ? *configured : fallback;
}

}  // namespace

const std::vector<int> DailyRewardPopUp::DEFAULT_DIAMONDS{5, 7, 9, 0, 5, 7, 10};
const std::vector<int> DailyRewardPopUp::DEFAULT_LIVES{0, 0, 0, 3, 2, 3, 5};

SceneController& DailyRewardPopUp::Build(GameObject& root) {
  S::MakePanel(root, {1000, 1320});
  auto& popup = root.AddComponent<DailyRewardPopUp>();
  Transform& panel = root.transform();
  UIBuilder::AddKeyLabel(panel, "Title", {0, 560}, {900, 100}, "daily_title", 60, S::kInk);
  // Four days above, three below, each row centred.
  for (int i = 0; i < kDays; ++i) {
    const bool top = i < 4;
    const int column = top ? i : i - 4;
    // With a pitch of 230 the upper row stands at -345, -115, 115 and 345, and the lower one at
    // -230, 0 and 230.
    const float first = top ? -1.5f * kPitch : -kPitch;
    DailyRewardItemView& day = DailyRewardItemView::Build(panel, i);
    day.Place({first + kPitch * static_cast<float>(column), top ? 250.0f : -190.0f});
    day.OnClaimed.Subscribe([&popup] { popup.ClosePopUp(); });
    popup._dailyItems.push_back(&day);
  }
  Button& later =
      S::AddButton(panel, "DailyLater", {0, -540}, {420, S::kTouch}, "daily_later", S::kMuted);
  later.onClick.Subscribe([&popup] { popup.ClosePopUp(); });
  return popup;
}

void DailyRewardPopUp::OnDataSet(const std::any& data) {
  // The pointer form of any_cast gives null for data of another type instead of throwing, so such
  // data reads as no offer.
  const auto* text = std::any_cast<std::string>(&data);
  _stringDateAndIndex = text ? *text : "";
  const auto offer = DailyRewardCheck::Parse(_stringDateAndIndex);
  // An offer that does not read leaves every day not yet.
  _dayIndex = offer ? offer->day : -1;
  InitUI();
}

void DailyRewardPopUp::InitUI() {
  const auto& configs = GameManager::Instance().GameConfigs();
  const std::vector<int>& diamonds =
      TableOr(configs ? &configs->dailyrewardDiamonds : nullptr, DEFAULT_DIAMONDS);
  const std::vector<int>& lives =
      TableOr(configs ? &configs->dailyrewardLives : nullptr, DEFAULT_LIVES);
  for (size_t i = 0; i < _dailyItems.size(); ++i) {
    DailyRewardItemView& day = *_dailyItems[i];
    // A configured table may hold fewer than seven entries. A card missing from one table keeps
    // the reward it had, 0 at first; a card missing from both is left as it was.
    const bool hasDiamonds = i < diamonds.size();
    const bool hasLives = i < lives.size();
    if (hasDiamonds) day.DiamondReward = diamonds[i];
    if (hasLives) day.LiveReward = lives[i];
    if (!hasDiamonds && !hasLives) continue;
    const int index = static_cast<int>(i);
    // For day index 2, cards 0 and 1 are claimed, 2 is claimable and 3 to 6 are not yet. An index
    // of -1 is below every card, so none is claimed or claimable.
    const DailyRewardType type = index < _dayIndex    ? DailyRewardType::Claimed
                                 : index == _dayIndex ? DailyRewardType::Claimable
                                                      : DailyRewardType::Unclaimable;
    day.InitUI(type, _stringDateAndIndex, index);
  }
}

void DailyRewardPopUp::ClosePopUp() {
  Close();
}

}  // namespace keystride
