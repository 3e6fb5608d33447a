/*
 * Lays out a pressable row that sells lives for diamonds and reports the press, leaving the
 * purchase to the subscriber. Build makes the card, its button and both labels; the owner then
 * sets LiveValue and Price and calls InitUI to write them. A press runs from the button through
 * BuyLiveCallback to OnLiveItemClicked, which carries the item itself.
 */
#include "screens/lives_exchange_item.h"

#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
constexpr float kPriceWidth = 300;
constexpr float kPillHeight = 120;

}  // namespace

LivesExchangeItem& LivesExchangeItem::Build(Transform& parent, int index, float y) {
  Image& card =
      UIBuilder::AddImage(parent, "LivesPack" + std::to_string(index), {0, y},
                          {kWidth, S::kRowHeight}, Sprite::Rounded(S::kCardRadius), S::kPaper);
  Transform& row = card.transform();
  const float left = -kWidth / 2;
  const float right = kWidth / 2;
  S::AddIcon(row, "Icon", {left + 90, 4}, 72, S::HEART, S::kLife);
  Label& lives = S::AddText(row, "Lives", {left + 290, 0}, {260, 90}, 64, S::kInk);
  // The whole row is the button; the price pill only shows.
  card.gameObject().AddComponent<Button>().pressedShade = 0.92f;
  // The pill keeps a margin of 20 from the card's right edge: its centre is 410 - 20 - 150 = 240.
  Image& buy = UIBuilder::AddImage(row, "Price", {right - 20 - kPriceWidth / 2, 0},
                                   {kPriceWidth, kPillHeight}, Sprite::Rounded(kPillHeight / 2),
                                   S::kDiamond);
  buy.raycastTarget = false;
  S::AddIcon(buy.transform(), "Icon", {-70, 2}, 52, S::DIAMOND, S::kCard);
  Label& price = S::AddText(buy.transform(), "Price", {40, 0}, {150, 70}, 50, S::kCard);
  // Added after the button on the same object, so that Awake has a button to find.
  auto& item = card.gameObject().AddComponent<LivesExchangeItem>();
  item._txtLive = &lives;
  item._txtPrice = &price;
  return item;
}

void LivesExchangeItem::Awake() {
  if (auto* button = gameObject().GetComponentInChildren<Button>()) {
    button->onClick.Subscribe([this] { BuyLiveCallback(); });
  }
}

void LivesExchangeItem::BuyLiveCallback() {
  OnLiveItemClicked.Raise(*this);
}

// The labels hold text copies, so a later change of LiveValue or Price needs another call.
void LivesExchangeItem::InitUI() {
  _txtLive->text = S::FillIn(StrFormat, std::to_string(LiveValue));
  _txtPrice->text = S::FillIn(StrFormat, std::to_string(Price));
}

}  // namespace keystride
