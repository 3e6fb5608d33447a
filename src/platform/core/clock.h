#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/core/event_wait.h"

namespace keystride {

// The only source of time. `Now` is monotonic seconds since the clock was made; `UtcMillis` is
// the wall-clock date (milliseconds since 1970-01-01 UTC), which lives and daily rewards need.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
  virtual int64_t UtcMillis() const = 0;
  // Monotonic seconds of real time, which time-outs against the outside world count. The same
  // as `Now`, except on a clock that runs frames faster than real time.
  virtual double WallNow() const { return Now(); }
  // Sleeps until `seconds` of `Now` to pace frames; true when `Wake` ended the sleep first.
  virtual bool SleepUntil(double /*seconds*/) { return false; }
  // Ends the sleep under way early, or the next one at once when none is; safe from any thread
  // (a device's callback with an event the game should not wait a frame for).
  virtual void Wake() {}
};

// The system's time; given a date, the wall clock starts there and runs on from it.
class RealClock : public Clock {
 public:
  explicit RealClock(std::optional<int64_t> utcMillisAtStart = std::nullopt);
  double Now() const override;
  int64_t UtcMillis() const override;
  bool SleepUntil(double seconds) override;
  void Wake() override;
  // From then on a sleep also ends when `events` has one; set before any thread may call Wake.
  void SetEventWait(std::unique_ptr<EventWait> events) { eventWait_ = std::move(events); }

 private:
  bool SleepOnEvents(double seconds);
  bool TakeWake();

  int64_t startNanos_;
  std::optional<int64_t> utcMillisAtStart_;
  std::mutex wakeMutex_;
  std::condition_variable wakeCall_;
  bool woken_ = false;
  std::unique_ptr<EventWait> eventWait_;
  double roundingDebt_ = 0;  // seconds the last sleep on events was rounded up by
};

// Time moves only when told; `Advance` moves the monotonic time and the date together. Its wall
// time is its own too, unless a wall clock is given: a run played by code on simulated frames
// still waits for a server in real seconds. `Now` may be read from another thread (a device's
// callback stamping its events). A sleep moves it on to its end, running on the way what was
// set to happen during it.
class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t utcMillis = 1767225600000);  // 2026-01-01 00:00 UTC
  double Now() const override { return now_; }
  double WallNow() const override { return wall_ ? wall_->Now() : now_.load(); }
  void SetWallClock(std::unique_ptr<Clock> wall) { wall_ = std::move(wall); }
  int64_t UtcMillis() const override { return utcMillis_ + static_cast<int64_t>(now_ * 1000.0); }
  void Advance(double seconds) { now_.store(now_.load() + seconds); }
  // Sets the date without moving the monotonic time (as a user changing the phone's date).
  void SetUtcMillis(int64_t utcMillis) {
    utcMillis_ = utcMillis - static_cast<int64_t>(now_ * 1000.0);
  }
  // Runs `happening` when a sleep reaches `seconds`, the clock standing there, as a device's
  // thread reporting at that moment would.
  void At(double seconds, std::function<void()> happening);
  bool SleepUntil(double seconds) override;
  void Wake() override { woken_ = true; }

 private:
  std::atomic<double> now_ = 0;
  std::atomic<bool> woken_ = false;
  std::multimap<double, std::function<void()>> happenings_;
  int64_t utcMillis_;
  std::unique_ptr<Clock> wall_;
};

}  // namespace keystride
