/*
 * Lays out the rating card in code and wires its two buttons, both of which end in CloseScene. The
 * rate button's object also carries a RateButton component, through which RatingClick opens the
 * store page before closing.
 */
#include "screens/rating_pop_up_controller.h"

#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_builder.h"
#include "screens/rate_button.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
constexpr float kStarStep = 120;

}  // namespace

SceneController& RatingPopUpController::Build(GameObject& root) {
  S::MakePanel(root, {900, 1100});
  auto& rating = root.AddComponent<RatingPopUpController>();
  Transform& card = root.transform();
  for (int i = 0; i < 5; ++i) {
    // Centres the five stars: i - 2 runs from -2 to 2, so x goes from -240 to 240 in steps of 120.
    S::AddIcon(card, "Star", {kStarStep * static_cast<float>(i - 2), 400}, 90, S::STAR, S::kStar);
  }
  S::AddTitle(card, "pu_rate_title", {0, 250}, 780);
  UIBuilder::AddKeyLabel(card, "Message", {0, 90}, {780, 200}, "pu_rate_message", 42, S::kMuted);
  rating._btnRate =
      &S::AddButton(card, "Rate", {0, -160}, {600, S::kTouch}, "pu_rate_btn_rate", S::kAccent);
  rating._btnClose =
      &S::AddButton(card, "Later", {0, -360}, {600, S::kTouch}, "pu_rate_btn_later", S::kLine);
  S::CaptionOf(*rating._btnClose).color = S::kInk;
  rating.rateButton_ = &rating._btnRate->gameObject().AddComponent<RateButton>();
  rating._btnRate->onClick.Subscribe([&rating] { rating.RatingClick(); });
  rating._btnClose->onClick.Subscribe([&rating] { rating.CloseScene(); });
  return rating;
}

void RatingPopUpController::RatingClick() {
  // The result is not used: the card closes whether or not the page was handed over.
  rateButton_->OpenExternalRatingUI();
  CloseScene();
}

void RatingPopUpController::CloseScene() {
  Close();
}

}  // namespace keystride
