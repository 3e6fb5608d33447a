#pragma once

#include <cstdint>

namespace keystride {

// The lists of the achievement screen: RepeatDaily lists the achievements tagged "daily",
// every other type the untagged ones.
enum class AchievementType : int32_t {
  RepeatDaily = 0,
  RepeatWeekly = 1,
  RepeatMonthly = 2,
  RepeatCustom = 3,
  Once = 4,
};

}  // namespace keystride
