#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace keystride {

class Label;
class Transform;

// One pack of lives for diamonds: a row, pressed to buy, with the lives it gives and its price.
class LivesExchangeItem : public Component {
 public:
  static constexpr const char* StrFormat = "x{0}";
  static constexpr float kWidth = 820;

  static LivesExchangeItem& Build(Transform& parent, int index, float y);

  void InitUI();
  void BuyLiveCallback();

  int LiveValue = 0;
  int Price = 0;
  Event<LivesExchangeItem&> OnLiveItemClicked;

 protected:
  void Awake() override;

 private:
  Label* _txtLive = nullptr;
  Label* _txtPrice = nullptr;
};

}  // namespace keystride
