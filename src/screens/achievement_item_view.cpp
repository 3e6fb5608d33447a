/*
 * Builds one achievement row and fills it from a model. Build creates the widgets once, SetModel
 * binds an achievement and can be called again when the row is reused, and Redraw derives what is
 * shown from the model's current flags and the helper's progress. The row doesn't claim anything
 * itself: it raises OnClaimClicked and leaves the claim to the subscriber. Build must run first,
 * since the other methods use the widget pointers it sets.
 */
#include "screens/achievement_item_view.h"

#include <algorithm>
#include <cmath>

#include "achievements/achievement_helper.h"
#include "achievements/achievement_model.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/ui_builder.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
// Positions are relative to the row's centre. With a width of 1000 the edges are -500 and 500, the
// text starts at -310, and the state column is centred at 365 and spans 250 to 480.
constexpr float kLeft = -AchievementItemView::kWidth / 2;
constexpr float kRight = AchievementItemView::kWidth / 2;
constexpr float kTextX = kLeft + 190;
constexpr float kStateX = kRight - 135;  // the claim button, the stamp or the percentage
constexpr float kStateWidth = 230;

// 560 takes the text from -310 to 250, right up to the state column. 360 ends it at 50, which
// leaves room for the debug buttons, spanning 60 to 150 and 155 to 245.
float TextWidth(bool debugCommands) {
  return debugCommands ? 360 : 560;
}

}  // namespace

AchievementItemView& AchievementItemView::Build(Transform& parent, bool debugCommands) {
  Image& card = UIBuilder::AddImage(parent, "AchievementItem", {0, 0}, {kWidth, kHeight},
                                    Sprite::Rounded(S::kCardRadius), S::kCard);
  Transform& row = card.transform();
  auto& view = card.gameObject().AddComponent<AchievementItemView>();
  const float width = TextWidth(debugCommands);
  const float textCentre = kTextX + width / 2;
  view._txtRewardIcon =
      &S::AddIcon(row, "RewardIcon", {kLeft + 95, 28}, 64, S::DIAMOND, S::kDiamond);
  view._txtReward =
      &UIBuilder::AddLabel(row, "Reward", {kLeft + 95, -52}, {150, 50}, "", 36, S::kInk);
  view._txtReward->wrap = false;
  view._txtReward->shrinkToFit = true;
  view._txtTitle = &S::AddText(row, "Title", {textCentre, 52}, {width, 60}, 44, S::kInk);
  view._txtDescription =
      &S::AddText(row, "Description", {textCentre, -4}, {width, 46}, 30, S::kMuted);
  GameObject& bar = UIBuilder::Node(row, "Progress", {textCentre, -62}, {width, 22});
  view._progress = &bar.AddComponent<ProgressBar>();
  view._progress->color = S::kLine;
  view._progress->fillColor = S::kAccent;
  view._progress->cornerRadius = 11;
  // The percentage, the claim button and the stamp share one place, and Redraw switches them by
  // state.
  view._txtPercent =
      &UIBuilder::AddLabel(row, "Percent", {kStateX, 0}, {kStateWidth, 60}, "", 40, S::kMuted);
  view._btnClaim =
      &S::AddButton(row, "Claim", {kStateX, 0}, {kStateWidth, S::kTouch}, "ach_claim", S::kAccent);
  Label& caption = S::CaptionOf(*view._btnClaim);
  caption.wrap = false;
  caption.shrinkToFit = true;
  // The base name is kept because SetModel builds the full object name from it anew each time the
  // row is reused.
  view.namedButtons_.push_back({view._btnClaim, "Claim"});
  view._btnClaim->onClick.Subscribe([&view] {
    // Asks the model again at the click, as it may have changed since the last redraw.
    if (view.isClaimable()) view.OnClaimClicked.Raise(view);
  });
  view._objClaimed = &UIBuilder::Node(row, "Claimed", {kStateX, 0}, {kStateWidth, kHeight});
  S::AddIcon(view._objClaimed->transform(), "Stamp", {0, 26}, 72, "\u2713", S::kAccent);
  Label& claimed = UIBuilder::AddKeyLabel(view._objClaimed->transform(), "Label", {0, -50},
                                          {kStateWidth, 50}, "ach_claimed", 32, S::kAccent);
  claimed.wrap = false;
  claimed.shrinkToFit = true;
  if (debugCommands) view.BuildDebug(row);
  return view;
}

void AchievementItemView::BuildDebug(Transform& card) {
  struct Command {
    const char* name;
    const char* caption;
    float x;
    bool unlock;
  };
  for (const Command& command : {Command{"GMIncrease", "+1", kRight - 395, false},
                                 Command{"GMUnlock", "\u2713", kRight - 300, true}}) {
    Button& button = UIBuilder::AddButton(card, command.name, {command.x, 0}, {90, 100},
                                          command.caption, S::kMuted);
    namedButtons_.push_back({&button, command.name});
    S::CaptionOf(button).font = engine().Service<FontLibrary>().Load(S::ICON_FONT);
    // The flag is copied into the handler, because the command it comes from is gone once the loop
    // ends.
    button.onClick.Subscribe([this, unlock = command.unlock] {
      if (!model_) return;
      AchievementHelper& helper = AchievementHelper::Instance();
      if (unlock) {
        helper.GMUnlockAchievement(model_->ID);
      } else if (!model_->listConditions.empty() && model_->listConditions.front()) {
        // Raises the property of the first condition only, by 1. An achievement without conditions
        // is left as it is.
        helper.GMIncreaseAchievementProperty(model_->listConditions.front()->propertyID, 1);
      }
      Redraw();
    });
  }
}

// A null model unbinds the row but leaves its widgets showing the previous achievement; Redraw
// then does nothing and isClaimable is false.
void AchievementItemView::SetModel(std::shared_ptr<AchievementModel> model) {
  model_ = std::move(model);
  if (!model_) return;
  gameObject().SetName(model_->ID);
  // Its buttons are named after the achievement too, so that a script can press them.
  for (const auto& [button, name] : namedButtons_) {
    button->gameObject().SetName(std::string(name) + " " + model_->ID);
  }
  Redraw();
}

bool AchievementItemView::isClaimable() const {
  return model_ && model_->isUnlocked && !model_->isClaimed;
}

void AchievementItemView::Redraw() {
  if (!model_) return;
  // Hiding ends with the unlock, so an unlocked hidden achievement shows its real title. While
  // hidden, the bar and percentage stay off too, so progress isn't given away.
  const bool hidden = model_->isHidden && !model_->isUnlocked;
  _txtTitle->key = hidden ? "ach_hidden_title" : model_->title;
  _txtDescription->key = hidden ? "ach_hidden_desc" : model_->description;
  const bool locked = !model_->isUnlocked;
  const float progress =
      std::clamp(AchievementHelper::Instance().GetAchievementProgress(model_->ID), 0.0f, 1.0f);
  _progress->value = progress;
  _progress->gameObject().SetActive(locked && !hidden);
  // Rounded down, so 0.996 shows as 99% and 100% appears only at full progress.
  _txtPercent->text = std::to_string(static_cast<int>(std::floor(progress * 100))) + "%";
  _txtPercent->gameObject().SetActive(locked && !hidden);
  _btnClaim->gameObject().SetActive(isClaimable());
  _objClaimed->SetActive(model_->isClaimed);
  const bool hasReward = !model_->listReward.empty();
  _txtRewardIcon->gameObject().SetActive(hasReward);
  _txtReward->gameObject().SetActive(hasReward);
  // The icon and amount are inactive by now, so their old contents can stay.
  if (!hasReward) return;
  // Further rewards in the list are not shown. A type containing "life" gets the heart, and the
  // rest get the diamond.
  const AchievementRewardModel& reward = model_->listReward.front();
  const bool life = reward.type.find("life") != std::string::npos;
  _txtRewardIcon->text = life ? S::HEART : S::DIAMOND;
  _txtRewardIcon->color = life ? S::kLife : S::kDiamond;
  _txtReward->text = S::FillIn(StrRewardFormat, std::to_string(reward.value));
}

}  // namespace keystride
