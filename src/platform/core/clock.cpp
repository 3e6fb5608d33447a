#include "platform/core/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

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

bool RealClock::SleepUntil(double seconds) {
  if (eventWait_) return SleepOnEvents(seconds);
  const std::chrono::steady_clock::time_point end(
      std::chrono::nanoseconds(startNanos_ + static_cast<int64_t>(seconds * 1e9)));
  std::unique_lock lock(wakeMutex_);
  const bool woken = wakeCall_.wait_until(lock, end, [this] { return woken_; });
  woken_ = false;
  return woken;
}

// The event queue waits in whole milliseconds, one wake-up a frame. Each sleep is rounded to the
// nearest, and what rounding added or took is given back by the next one, so that paced frames
// keep their rate.
bool RealClock::SleepOnEvents(double seconds) {
  if (TakeWake()) return true;
  const double wanted = std::max(0.0, seconds - Now() - roundingDebt_);  // late: no debt to pay
  const double millis = std::round(wanted * 1000.0);
  roundingDebt_ = millis / 1000.0 - wanted;
  if (millis < 1) return false;
  const bool event = eventWait_->WaitForEvent(millis / 1000.0);
  if (!TakeWake() && !event) return false;  // an interruption's wake is spent with it
  roundingDebt_ = 0;                        // cut short: nothing was added
  return true;
}

bool RealClock::TakeWake() {
  std::lock_guard lock(wakeMutex_);
  return std::exchange(woken_, false);
}

void RealClock::Wake() {
  {
    std::lock_guard lock(wakeMutex_);
    woken_ = true;
  }
  wakeCall_.notify_one();
  if (eventWait_) eventWait_->Interrupt();
}

ManualClock::ManualClock(int64_t utcMillis) : utcMillis_(utcMillis) {}

void ManualClock::At(double seconds, std::function<void()> happening) {
  happenings_.emplace(seconds, std::move(happening));
}

bool ManualClock::SleepUntil(double seconds) {
  while (!woken_.exchange(false)) {
    auto next = happenings_.begin();
    if (next == happenings_.end() || next->first > seconds) {
      if (seconds > now_) Advance(seconds - now_);
      return false;
    }
    if (next->first > now_) Advance(next->first - now_);
    std::function<void()> happening = std::move(next->second);
    happenings_.erase(next);
    happening();
  }
  return true;
}

}  // namespace keystride
