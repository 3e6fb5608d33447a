#pragma once

#include <filesystem>
#include <memory>

#include "platform/clock.h"
#include "platform/engine.h"

namespace keystride::testing {

// A fresh world for one test: a manual clock, a temporary writable folder, the repository's
// resources and a seeded random source. Frames are stepped by hand.
class TestWorld {
 public:
  explicit TestWorld(uint64_t seed = 7);
  ~TestWorld();

  Engine& engine() { return *engine_; }
  ManualClock& clock() { return *clock_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Advances the clock by `dt` and runs one frame, `count` times.
  void Step(int count = 1, double dt = 1.0 / 60.0);
  // Steps frames of `dt` until `seconds` have passed.
  void StepSeconds(double seconds, double dt = 1.0 / 60.0);
  // Steps until `done` holds or `maxFrames` pass; returns whether it held.
  template <class Predicate>
  bool StepUntil(Predicate done, int maxFrames = 10000, double dt = 1.0 / 60.0) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step(1, dt);
    }
    return done();
  }

 private:
  std::filesystem::path dataDir_;
  ManualClock* clock_;
  std::unique_ptr<Engine> engine_;
};

std::filesystem::path SourceDir();

}  // namespace keystride::testing
