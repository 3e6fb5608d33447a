#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/io/scratch_folder.h"

namespace keystride::testing {

// A fresh folder of a test's, removed with its contents at the end.
class TempDir : public ScratchFolder {
 public:
  TempDir() : ScratchFolder("keystride-test-") {}
};

// A fresh world for one test: a manual clock, a temporary writable folder, the repository's
// resources and a seeded random source. Frames are stepped by hand.
class TestWorld {
 public:
  explicit TestWorld(uint64_t seed = 7);
  // A world on an existing writable folder, left in place afterwards: a later start of the
  // application on the same data. `resourcesDir` replaces the repository's resources.
  explicit TestWorld(std::filesystem::path dataDir, uint64_t seed = 7,
                     std::filesystem::path resourcesDir = {});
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
  // Steps frames, a millisecond of real time apart, until `done` holds or `maxRealSeconds` of
  // real time pass: for waits on real sockets. Returns whether it held.
  template <class Predicate>
  bool StepUntilReal(Predicate done, double maxRealSeconds = 10, double dt = 1.0 / 60.0) {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      Step(1, dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  void Open(std::filesystem::path dataDir, uint64_t seed, std::filesystem::path resourcesDir);

  std::optional<ScratchFolder> ownDataDir_;
  std::filesystem::path dataDir_;
  ManualClock* clock_;
  std::unique_ptr<Engine> engine_;
};

std::filesystem::path SourceDir();

}  // namespace keystride::testing
