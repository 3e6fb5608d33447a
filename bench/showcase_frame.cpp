// One frame of the widget showcase drawn by SDL's software renderer at 540 × 960.
// Goal: under 4 ms.
#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "platform/core/engine.h"
#include "showcase/showcase_scene.h"

namespace {

using namespace keystride;

void BM_ShowcaseFrame(benchmark::State& state) {
  bench::BenchWorld world("showcase");
  Engine& engine = world.engine();
  if (!world.UseSoftwareRenderer(9.0f / 16.0f)) {
    state.SkipWithError("no software renderer");
    return;
  }
  showcase::ShowcaseScene::Install(engine);
  for (int i = 0; i < 30; ++i) world.Frame();  // builds the scene and fills the caches
  for (auto _ : state) world.Frame();
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
