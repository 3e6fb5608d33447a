#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/engine.h"

namespace keystride::bench {

// An engine on a manual clock with a scratch writable folder, removed afterwards.
class BenchWorld {
 public:
  explicit BenchWorld(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / ("keystride-bench-" + name)) {
    auto clock = std::make_unique<ManualClock>();
    clock_ = clock.get();
    EngineOptions options;
    options.clock = std::move(clock);
    options.writableDir = dir_;
    options.resourcesDir = KEYSTRIDE_RESOURCES;
    options.seed = 1;
    options.targetFrameRate = 0;
    engine_ = std::make_unique<Engine>(std::move(options));
  }
  ~BenchWorld() {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  Engine& engine() { return *engine_; }
  ManualClock& clock() { return *clock_; }
  void Frame() {
    clock_->Advance(1.0 / 60.0);
    engine_->Frame();
  }

 private:
  std::filesystem::path dir_;
  ManualClock* clock_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace keystride::bench
