#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/core/clock.h"

namespace keystride {
namespace {

// Answers at once with no event, keeping what it was asked to wait.
class RecordingWait : public EventWait {
 public:
  explicit RecordingWait(std::vector<double>& asked) : asked_(asked) {}
  bool WaitForEvent(double seconds) override {
    asked_.push_back(seconds);
    return false;
  }
  void Interrupt() override {}

 private:
  std::vector<double>& asked_;
};

// The frame loop sleeps on the window's events, which wait in whole milliseconds: 60 Hz frames
// whose 16.7 ms sleeps were each asked as 17 would run at 59.
TEST(RealClockTest, SleepsOnEventsAreWholeMillisecondsThatAddUpToTheTimeAsked) {
  constexpr int kSleeps = 30;
  constexpr double kSleep = 0.0167;
  std::vector<double> asked;
  RealClock clock;
  clock.SetEventWait(std::make_unique<RecordingWait>(asked));
  for (int i = 0; i < kSleeps; ++i) EXPECT_FALSE(clock.SleepUntil(clock.Now() + kSleep));
  ASSERT_EQ(asked.size(), static_cast<size_t>(kSleeps));
  for (double seconds : asked) EXPECT_DOUBLE_EQ(seconds * 1000, std::round(seconds * 1000));
  const double total = std::accumulate(asked.begin(), asked.end(), 0.0);
  // Never more than half a millisecond over; under only by the time the loop itself took.
  EXPECT_LE(total, kSleeps * kSleep + 0.0005);
  EXPECT_GE(total, kSleeps * kSleep - 0.005);
}

}  // namespace
}  // namespace keystride
