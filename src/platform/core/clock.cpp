/*
 * Supplies real time from the steady clock and the date from the system clock or a given start.
 * Elapsed time is measured from construction.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <thread>

namespace keystride {
namespace {
int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RealClock::RealClock(std::optional<int64_t> utcMillisAtStart)
    : startNanos_(SteadyNanos()), utcMillisAtStart_(utcMillisAtStart) {}

double RealClock::Now() const {
  return static_cast<double>(SteadyNanos() - startNanos_) * 1e-9;
}

int64_t RealClock::UtcMillis() const {
  // A start date of 1000 ms reads 3500 after 2.5 seconds, whatever happens to the system date
  // meanwhile.
  if (utcMillisAtStart_) return *utcMillisAtStart_ + static_cast<int64_t>(Now() * 1000.0);
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void RealClock::SleepUntil(double seconds) {
  double wait = seconds - Now();
  // A moment already past returns without sleeping.
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

ManualClock::ManualClock(int64_t utcMillis) : utcMillis_(utcMillis) {}

}  // namespace keystride
