#pragma once

#include <cstdint>
#include <string>

namespace keystride {

// What claiming an achievement gives: an amount of one kind.
struct AchievementRewardModel {
  std::string type;
  int32_t value = 0;
};

}  // namespace keystride
