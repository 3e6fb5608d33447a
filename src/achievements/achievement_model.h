#pragma once

#include <memory>
#include <string>
#include <vector>

#include "achievements/achievement_reward_model.h"
#include "achievements/operator_model.h"

namespace keystride {

// One achievement. Records are shared by reference between the engine and the screens, so a
// screen always sees the engine's current flags.
struct AchievementModel {
  std::string ID;
  std::vector<std::shared_ptr<OperatorModel>> listConditions;  // all must hold
  std::string title;                                           // localisation key
  std::string description;                                     // localisation key
  std::string icon;
  std::vector<AchievementRewardModel> listReward;
  bool isActive = false;
  bool isHidden = false;  // shown as a hidden entry until unlocked
  bool isClaimed = false;
  bool isUnlocked = false;
  std::string tag;  // optional group; "daily" marks the daily list
};

}  // namespace keystride
