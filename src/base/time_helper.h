#pragma once

#include <chrono>

namespace keystride {

// A UTC date with microsecond resolution.
using DateTime = std::chrono::sys_time<std::chrono::microseconds>;

// Dates and fractional seconds since 1970-01-01 00:00:00 UTC. "Now" is the engine clock's
// wall-clock date, so tests set it.
class TimeHelper {
 public:
  static DateTime UtcNow();
  static DateTime UnixTimeStampToDateTime(double unixTimeStamp);
  static double DateTimeToUnixTimeStamp(DateTime dt);
};

}  // namespace keystride
