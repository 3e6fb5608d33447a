#include "base/time_helper.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace keystride {

DateTime TimeHelper::UtcNow() {
  return DateTime(std::chrono::milliseconds(Engine::Current().clock().UtcMillis()));
}

DateTime TimeHelper::UnixTimeStampToDateTime(double unixTimeStamp) {
  // A saved time stamp may hold anything; past about ±3000 years it is held there, and one that
  // is not a number reads as the epoch.
  constexpr double kLimitSeconds = 1e11;
  const double seconds =
      std::isnan(unixTimeStamp) ? 0.0 : std::clamp(unixTimeStamp, -kLimitSeconds, kLimitSeconds);
  return DateTime(std::chrono::microseconds(std::llround(seconds * 1e6)));
}

double TimeHelper::DateTimeToUnixTimeStamp(DateTime dt) {
  return std::chrono::duration<double>(dt.time_since_epoch()).count();
}

}  // namespace keystride
