#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "backends/sdl/sdl_renderer.h"
#include "bench_paths.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/io/scratch_folder.h"

namespace keystride::bench {

// An engine on a manual clock with a scratch writable folder, removed afterwards.
class BenchWorld {
 public:
  // `resources`, when given, replaces the packaged resources beside the program.
  explicit BenchWorld(const std::string& name, const std::filesystem::path& resources = {})
      : dir_("keystride-bench-" + name + "-") {
    auto clock = std::make_unique<ManualClock>();
    clock_ = clock.get();
    EngineOptions options;
    options.clock = std::move(clock);
    options.writableDir = dir_.path();
    options.resourcesDir = resources.empty() ? Resources() : resources;
    options.seed = 1;
    options.targetFrameRate = 0;
    engine_ = std::make_unique<Engine>(std::move(options));
  }
  ~BenchWorld() { engine_.reset(); }  // before its folder goes

  Engine& engine() { return *engine_; }
  // Draws with SDL's software renderer into a 540x960 surface (letterboxed to `aspect` when
  // given); false when none can be made.
  bool UseSoftwareRenderer(float aspect = 0) {
    auto renderer = SdlRenderer::Offscreen(*engine_, 540, 960);
    if (!renderer) return false;
    if (aspect > 0) renderer->SetWidestAspect(aspect);
    engine_->SetService<Renderer>(std::move(renderer));
    return true;
  }
  ManualClock& clock() { return *clock_; }
  void Frame() {
    clock_->Advance(1.0 / 60.0);
    engine_->Frame();
  }

 private:
  ScratchFolder dir_;
  ManualClock* clock_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace keystride::bench
