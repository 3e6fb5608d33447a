#include "base/time_helper.h"

#include <cmath>

#include "platform/core/engine.h"

namespace keystride {

DateTime TimeHelper::UtcNow() {
  return DateTime(std::chrono::milliseconds(Engine::Current().clock().UtcMillis()));
}

DateTime TimeHelper::UnixTimeStampToDateTime(double unixTimeStamp) {
  return DateTime(std::chrono::microseconds(std::llround(unixTimeStamp * 1e6)));
}

double TimeHelper::DateTimeToUnixTimeStamp(DateTime dt) {
  return std::chrono::duration<double>(dt.time_since_epoch()).count();
}

}  // namespace keystride
