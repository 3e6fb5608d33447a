#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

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
  // Lets a real clock sleep to pace frames; a manual clock returns at once.
  virtual void SleepUntil(double /*seconds*/) {}
};

// The system's time; given a date, the wall clock starts there and runs on from it.
class RealClock : public Clock {
 public:
  explicit RealClock(std::optional<int64_t> utcMillisAtStart = std::nullopt);
  double Now() const override;
  int64_t UtcMillis() const override;
  void SleepUntil(double seconds) override;

 private:
  int64_t startNanos_;
  std::optional<int64_t> utcMillisAtStart_;
};

// Time moves only when told; `Advance` moves the monotonic time and the date together. Its wall
// time is its own too, unless a wall clock is given: a run played by code on simulated frames
// still waits for a server in real seconds. `Now` may be read from another thread (a device's
// callback stamping its events).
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

 private:
  std::atomic<double> now_ = 0;
  int64_t utcMillis_;
  std::unique_ptr<Clock> wall_;
};

}  // namespace keystride
