// One frame of the widget showcase drawn by SDL's software renderer at 540 × 960.
// Goal: under 4 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/engine.h"
#include "platform/sdl_renderer.h"
#include "showcase_scene.h"

namespace {

using namespace keystride;

void BM_ShowcaseFrame(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "keystride-bench-showcase";
  auto clock = std::make_unique<ManualClock>();
  ManualClock& time = *clock;
  {
    EngineOptions options;
    options.clock = std::move(clock);
    options.writableDir = dir;
    options.resourcesDir = KEYSTRIDE_RESOURCES;
    options.seed = 1;
    options.targetFrameRate = 0;
    Engine engine(std::move(options));
    auto renderer = SdlRenderer::Offscreen(engine, 540, 960);
    if (!renderer) {
      state.SkipWithError("no software renderer");
      return;
    }
    renderer->SetLetterbox(9.0f / 16.0f);
    engine.SetService<Renderer>(std::move(renderer));
    showcase::ShowcaseScene::Install(engine);
    for (int i = 0; i < 30; ++i) {  // the first frames build the scene and fill the caches
      time.Advance(1.0 / 60.0);
      engine.Frame();
    }
    for (auto _ : state) {
      time.Advance(1.0 / 60.0);
      engine.Frame();
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
