// One frame of the home screen (update and SDL's software rendering at 540 × 960) with a
// 500-song catalogue while its list scrolls. Goal: under 4 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_catalogue.h"
#include "bench_world.h"
#include "platform/core/engine.h"
#include "platform/ui/scene_popup_manager.h"
#include "platform/ui/scroll_list.h"
#include "screens/home_scene_controller.h"
#include "screens/keystride_scene_manager.h"
#include "screens/song_list_view.h"

namespace {

using namespace keystride;

void BM_HomeFrameScrolling(benchmark::State& state) {
  bench::BenchCatalogue catalogue(500);
  bench::BenchWorld world("home", catalogue.path());
  Engine& engine = world.engine();
  if (!world.UseSoftwareRenderer()) {
    state.SkipWithError("no software renderer");
    return;
  }
  KeystrideSceneManager::Install(engine);
  HomeSceneController* home = nullptr;
  for (int i = 0; i < 600 && !home; ++i) {
    world.Frame();
    home = dynamic_cast<HomeSceneController*>(ScenePopupManager::Instance().topScreen());
  }
  if (!home) {
    state.SkipWithError("the home screen did not open");
    return;
  }
  for (int i = 0; i < 60; ++i) world.Frame();  // the rows, the slide in and the text caches
  ScrollList& list = home->songList().list();
  int frame = 0;
  for (auto _ : state) {
    // Down and up the whole list, a few rows a frame.
    list.SetNormalizedPosition(0.5f - 0.5f * std::cos(static_cast<float>(frame++) * 0.002f));
    world.Frame();
  }
}
BENCHMARK(BM_HomeFrameScrolling)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
