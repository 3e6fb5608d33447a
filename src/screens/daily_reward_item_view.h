#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/vector.h"

namespace keystride {

class Button;
class GameObject;
class Image;
class Label;
class Transform;

enum class DailyRewardType { Claimed = 0, Claimable = 1, Unclaimable = 2 };

// One day of the daily gift: its number, its diamonds and lives (each shown only when there is
// some), and the claim button (today's day, raised), the done mark (days claimed) or the
// not-yet marker (days to come).
class DailyRewardItemView : public Component {
 public:
  static constexpr const char* StrRewardFormat = "x{0}";
  // The localisation key of the day's label, a pattern with {0} for the day's number.
  static constexpr const char* StrDayFormat = "daily_day";
  static constexpr float kWidth = 210;
  static constexpr float kHeight = 400;

  static DailyRewardItemView& Build(Transform& parent, int index);

  // Its place in the popup; today's day stands a little above it.
  void Place(Vector2 at);
  void InitUI(DailyRewardType type, const std::string& dayAndIndex, int dayIndex);
  // Pays the day's gift, keeps the claim and closes the popup.
  void Claim();

  DailyRewardType type() const { return type_; }

  int DiamondReward = 0;
  int LiveReward = 0;
  // Raised after a claim, for the popup to close.
  Event<> OnClaimed;

 private:
  Label* _txtDiamond = nullptr;
  Label* _txtLive = nullptr;
  Label* _txtDay = nullptr;
  GameObject* _objDiamond = nullptr;
  GameObject* _objLive = nullptr;
  Button* _btnClaim = nullptr;
  GameObject* _objUnclaimable = nullptr;
  GameObject* objClaimed_ = nullptr;
  GameObject* objToday_ = nullptr;
  Vector2 place_;
  Image* card_ = nullptr;
  std::string _dayAndIndex;
  DailyRewardType type_ = DailyRewardType::Unclaimable;
};

}  // namespace keystride
