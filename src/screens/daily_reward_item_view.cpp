/*
 * Builds a day's card with the parts for all three states at once, then shows those that fit the
 * state it is given. The popup builds and places the card, sets the two rewards and calls InitUI,
 * which reads both. A press on the button runs Claim, which pays into the profile, stores the
 * offer text in the settings and raises OnClaimed for the popup to close.
 */
#include "screens/daily_reward_item_view.h"

#include "core/analytics_helper.h"
#include "core/profile_helper.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/io/settings.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/daily_reward_check.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
constexpr float kRaise = 24;
constexpr float kPartY = 80;  // the diamonds above the lives when both show

// Hands back two things: the node through `part`, so that InitUI can hide or move icon and amount
// together, and the amount label as the result, for its text. The position given here is
// provisional, since InitUI sets it again from the rewards.
Label& AddPart(Transform& card, const char* name, const char* glyph, Color color,
               GameObject*& part) {
  part = &UIBuilder::Node(card, name, {0, kPartY}, {DailyRewardItemView::kWidth, 80});
  S::AddIcon(part->transform(), "Icon", {-44, 2}, 50, glyph, color);
  Label& amount = S::AddText(part->transform(), "Amount", {38, 0}, {110, 64}, 44, S::kInk);
  return amount;
}

}  // namespace

DailyRewardItemView& DailyRewardItemView::Build(Transform& parent, int index) {
  GameObject& root =
      UIBuilder::Node(parent, "DailyDay" + std::to_string(index + 1), {0, 0}, {kWidth, kHeight});
  auto& view = root.AddComponent<DailyRewardItemView>();
  Transform& card = root.transform();
  // Today's outline, behind the card.
  view.objToday_ = &UIBuilder::AddImage(card, "Today", {0, 0}, {kWidth + 16, kHeight + 16},
                                        Sprite::Rounded(S::kCardRadius + 8), S::kAccent)
                        .gameObject();
  view.card_ = &UIBuilder::AddImage(card, "Card", {0, 0}, {kWidth, kHeight},
                                    Sprite::Rounded(S::kCardRadius), S::kPaper);
  view._txtDay = &UIBuilder::AddLabel(card, "Day", {0, 156}, {kWidth - 20, 60}, "", 38, S::kMuted);
  // The text comes from the localisation, so its length is not known here; it stays on one line
  // and shrinks to fit the 190 units of the label.
  view._txtDay->wrap = false;
  view._txtDay->shrinkToFit = true;
  view._txtDiamond = &AddPart(card, "Diamond", S::DIAMOND, S::kDiamond, view._objDiamond);
  view._txtLive = &AddPart(card, "Live", S::HEART, S::kLife, view._objLive);
  view._btnClaim = &S::AddButton(card, "DailyClaim", {0, -104}, {kWidth - 24, S::kTouch},
                                 "daily_claim", S::kAccent);
  Label& caption = S::CaptionOf(*view._btnClaim);
  caption.fontSize = 38;
  caption.wrap = false;
  caption.shrinkToFit = true;
  view._btnClaim->onClick.Subscribe([&view] { view.Claim(); });
  view.objClaimed_ = &S::AddIcon(card, "Done", {0, -104}, 96, "\u2713", S::kAccent).gameObject();
  view._objUnclaimable = &UIBuilder::AddKeyLabel(card, "NotYet", {0, -104}, {kWidth - 24, 60},
                                                 "daily_not_yet", 32, S::kMuted)
                              .gameObject();
  auto* notYet = view._objUnclaimable->GetComponent<Label>();
  notYet->wrap = false;
  notYet->shrinkToFit = true;
  return view;
}

void DailyRewardItemView::Place(Vector2 at) {
  // Kept apart from the transform because InitUI works out the raised position from it.
  place_ = at;
  transform().localPosition = {at.x, at.y, 0};
}

// DiamondReward and LiveReward must be set before this call, as the amounts and the layout are
// taken from them. `dayIndex` counts from 0 and is shown plus one.
void DailyRewardItemView::InitUI(DailyRewardType type, const std::string& dayAndIndex,
                                 int dayIndex) {
  type_ = type;
  _dayAndIndex = dayAndIndex;
  _txtDay->text =
      S::FillIn(engine().Service<Localization>().Get(StrDayFormat), std::to_string(dayIndex + 1));
  _txtDiamond->text = S::FillIn(StrRewardFormat, std::to_string(DiamondReward));
  _txtLive->text = S::FillIn(StrRewardFormat, std::to_string(LiveReward));
  const bool diamonds = DiamondReward > 0;
  const bool lives = LiveReward > 0;
  _objDiamond->SetActive(diamonds);
  _objLive->SetActive(lives);
  // One part sits between the two places; two stack.
  _objDiamond->transform().localPosition = {0, lives ? kPartY : kPartY / 2, 0};
  // With both rewards the diamonds stand at 80 and the lives at 0; either one alone stands at 40.
  _objLive->transform().localPosition = {0, diamonds ? 0.0f : kPartY / 2, 0};
  const bool claimable = type == DailyRewardType::Claimable;
  _btnClaim->gameObject().SetActive(claimable);
  _objUnclaimable->SetActive(type == DailyRewardType::Unclaimable);
  objClaimed_->SetActive(type == DailyRewardType::Claimed);
  card_->color = type == DailyRewardType::Claimed ? S::kCardLocked : S::kPaper;
  objToday_->SetActive(claimable);
  // Measured from the kept place, not from where the card stands now, so that a second call does
  // not lift it again: a claimable card placed at 250 stands at 274 each time.
  transform().localPosition = {place_.x, place_.y + (claimable ? kRaise : 0), 0};
}

void DailyRewardItemView::Claim() {
  // The type turns to Claimed further down, so a second call pays nothing.
  if (type_ != DailyRewardType::Claimable) return;
  ProfileHelper& profile = ProfileHelper::Instance();
  // Lives first: the diamonds' change saves the profile with both.
  profile.SetCurrentLife(profile.CurrentLife() + LiveReward);
  profile.SetCurrentDiamond(profile.CurrentDiamond() + DiamondReward);
  // Without diamonds the count stays the same and brings no save, so a gift of lives alone, such
  // as 0 diamonds and 3 lives, is saved here.
  if (DiamondReward == 0) profile.SaveLocalUserData();
  Settings& settings = engine().Service<Settings>();
  // The gift is paid before the claim is stored, so that a stop in between does not leave the day
  // marked without its gift. The stored date is that of the offer: a popup opened before midnight
  // and claimed after it still counts for the earlier day.
  settings.SetString(DailyRewardCheck::KEY_DAILY_REWARD, _dayAndIndex);
  settings.Save();
  AnalyticsHelper::Instance().LogClaimDailyReward(_dayAndIndex);
  type_ = DailyRewardType::Claimed;
  _btnClaim->gameObject().SetActive(false);
  // Raised last, since the popup closes on it; by now the gift and the claim are stored.
  OnClaimed.Raise();
}

}  // namespace keystride
