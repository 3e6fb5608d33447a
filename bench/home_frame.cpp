// One frame of the home screen (update and SDL's software rendering at 540 × 960, painting what
// changed as the window does) with a 500-song catalogue: while its list scrolls with the daily
// gift put away, in English and in Japanese (goal: under 4 ms), and still under the daily gift's
// popup (goal: under 1 ms); and that popup's frame painted whole, as when it opens (goal: under
// 4 ms, a home frame's).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_catalogue.h"
#include "bench_world.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/key.h"
#include "platform/input/scripted_input.h"
#include "platform/io/localization.h"
#include "platform/io/settings.h"
#include "platform/render/renderer.h"
#include "platform/ui/scene_popup_manager.h"
#include "platform/ui/scroll_list.h"
#include "screens/home_scene_controller.h"
#include "screens/keystride_scene_manager.h"
#include "screens/song_list_view.h"

namespace {

using namespace keystride;

// The home screen of a 500-song catalogue, its first popup (the daily gift) still up, drawn by
// SDL's software renderer; null when it does not open.
HomeSceneController* OpenHome(bench::BenchWorld& world, benchmark::State& state) {
  Engine& engine = world.engine();
  if (!world.UseSoftwareRenderer()) {
    state.SkipWithError("no software renderer");
    return nullptr;
  }
  KeystrideSceneManager::Install(engine);
  HomeSceneController* home = nullptr;
  for (int i = 0; i < 600 && !home; ++i) {
    world.Frame();
    home = dynamic_cast<HomeSceneController*>(ScenePopupManager::Instance().topScreen());
  }
  if (!home) state.SkipWithError("the home screen did not open");
  for (int i = 0; i < 60; ++i) world.Frame();  // the rows, the slide in and the text caches
  return home;
}

// The list scrolling in `language`: Japanese lays its texts out run by run, in two fonts.
void ScrollHome(benchmark::State& state, const char* language) {
  bench::BenchCatalogue catalogue(500);
  bench::BenchWorld world("home", catalogue.path());
  world.engine().Service<Settings>().SetString(Localization::kLanguageKey, language);
  HomeSceneController* home = OpenHome(world, state);
  if (!home) return;
  // The daily gift is put away, as a player does, with the back key.
  auto& input = static_cast<ScriptedInput&>(world.engine().Service<Input>());
  for (int i = 0; i < 600 && !ScenePopupManager::Instance().popupNames().empty(); ++i) {
    if (i % 60 == 0) input.StrokeKey(Key::Escape);
    world.Frame();
  }
  if (!ScenePopupManager::Instance().popupNames().empty()) {
    return state.SkipWithError("the popup over the home screen did not close");
  }
  ScrollList& list = home->songList().list();
  int frame = 0;
  for (auto _ : state) {
    // Down and up the whole list, a few rows a frame.
    list.SetNormalizedPosition(0.5f - 0.5f * std::cos(static_cast<float>(frame++) * 0.002f));
    world.Frame();
  }
}

void BM_HomeFrameScrolling(benchmark::State& state) {
  ScrollHome(state, "English");
}
BENCHMARK(BM_HomeFrameScrolling)->Unit(benchmark::kMillisecond);

void BM_HomeFrameScrollingInJapanese(benchmark::State& state) {
  ScrollHome(state, "Japanese");
}
BENCHMARK(BM_HomeFrameScrollingInJapanese)->Unit(benchmark::kMillisecond);

void BM_HomeFrameUnderAPopup(benchmark::State& state) {
  bench::BenchCatalogue catalogue(500);
  bench::BenchWorld world("homepopup", catalogue.path());
  if (!OpenHome(world, state)) return;
  if (ScenePopupManager::Instance().popupNames().empty()) {
    return state.SkipWithError("no popup over the home screen");
  }
  for (auto _ : state) world.Frame();
}
BENCHMARK(BM_HomeFrameUnderAPopup)->Unit(benchmark::kMillisecond);

void BM_HomeFrameUnderAPopupDrawnWhole(benchmark::State& state) {
  bench::BenchCatalogue catalogue(500);
  bench::BenchWorld world("homepopupwhole", catalogue.path());
  if (!OpenHome(world, state)) return;
  if (ScenePopupManager::Instance().popupNames().empty()) {
    return state.SkipWithError("no popup over the home screen");
  }
  Renderer& renderer = world.engine().Service<Renderer>();
  for (auto _ : state) {
    renderer.Invalidate();
    world.Frame();
  }
}
BENCHMARK(BM_HomeFrameUnderAPopupDrawnWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
