#pragma once

#include <cstdint>

namespace keystride {

// What a bonus tile pays when it is played.
enum class BonusType : int32_t { Diamond = 0, Life = 1 };

}  // namespace keystride
