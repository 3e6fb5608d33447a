#pragma once

#include <cstdint>

#include "base/time_helper.h"

namespace keystride {

// Dates as whole seconds since 1970-01-01 00:00:00 UTC.
class EpochTimeExtensions {
 public:
  // Truncated toward zero.
  static int64_t ToEpochTime(DateTime dateTime);
  static DateTime ToDateTimeFromEpoch(int64_t intDate);
};

}  // namespace keystride
