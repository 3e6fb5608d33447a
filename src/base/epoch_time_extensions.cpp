/*
 * Converts between DateTime and whole epoch seconds with std::chrono.
 */
#include "base/epoch_time_extensions.h"

namespace keystride {

// duration_cast drops the fraction, so 1.9 seconds before the epoch gives -1, not -2.
int64_t EpochTimeExtensions::ToEpochTime(DateTime dateTime) {
  return std::chrono::duration_cast<std::chrono::seconds>(dateTime.time_since_epoch()).count();
}

DateTime EpochTimeExtensions::ToDateTimeFromEpoch(int64_t intDate) {
  return DateTime(std::chrono::seconds(intDate));
}

}  // namespace keystride
