// From launch to the first drawn frame of the home screen, on the simulated clock with SDL's
// software renderer at 540 × 960: the startup's own waits (about 1.5 s of simulated time, the
// "simulated_s" counter) plus the work of every frame until then. Goal: under 150 ms of work.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_catalogue.h"
#include "bench_world.h"
#include "platform/core/engine.h"
#include "platform/ui/scene_controller.h"
#include "platform/ui/scene_popup_manager.h"
#include "screens/keystride_scene_manager.h"

namespace {

using namespace keystride;

bool HomeShown() {
  SceneController* top = ScenePopupManager::Instance().topScreen();
  return top && top->sceneName() == "HomeUI";
}

void BM_LaunchToHome(benchmark::State& state) {
  bench::BenchCatalogue catalogue(24);
  double simulated = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bench::BenchWorld world("launch", catalogue.path());
    Engine& engine = world.engine();
    if (!world.UseSoftwareRenderer()) {
      state.SkipWithError("no software renderer");
      return;
    }
    KeystrideSceneManager::Install(engine);
    int frames = 0;
    while (!HomeShown() && frames < 600) {
      world.Frame();
      ++frames;
    }
    world.Frame();  // the home screen's first drawn frame
    simulated = (frames + 1) / 60.0;
    // The world's teardown is not part of the launch.
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["simulated_s"] = simulated;
}
BENCHMARK(BM_LaunchToHome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
