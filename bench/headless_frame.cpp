// One frame of the headless world: 500 objects with box colliders and pictures, 50 running
// tweens and a point query, on a manual clock with the null renderer. Goal: under 0.2 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_world.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/box_collider_2d.h"
#include "platform/input/physics_2d.h"
#include "platform/render/ui_rect.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/image.h"

namespace {

using namespace keystride;

// Builds a grid of tiles under one root, starts the tweens, then times world frames, each followed
// by one point query. Setup stays outside the timed loop, so the tiles, colliders and tweens are
// shared by every iteration.
void BM_HeadlessFrame(benchmark::State& state) {
  bench::BenchWorld world("headless");
  Engine& engine = world.engine();
  TweenManager& tweens = engine.Service<TweenManager>();
  GameObject& root = engine.CreateGameObject("line root");
  for (int i = 0; i < 500; ++i) {
    GameObject& tile = engine.CreateGameObject("simple_" + std::to_string(i), &root.transform());
    tile.layer = 11;
    // Four columns, with i / 4 as whole-number division: tile 10 lands in column 2, row 2, at
    // (544, 960).
    tile.transform().localPosition = {272.0f * (i % 4), 480.0f * (i / 4), 0};
    tile.AddComponent<UIRect>(Vector2{272, 480}, Vector2{0, 0});
    tile.AddComponent<Image>();
    // Larger than the 272 by 480 spacing, so neighbouring colliders overlap and a point can lie in
    // several.
    tile.AddComponent<BoxCollider2D>(Vector2{322, 680}, Vector2{136, 240});
    if (i % 10 == 0) {
      tweens.MoveLocal(tile.transform(), {272.0f * (i % 4), 480.0f * (i / 4) + 100, 0}, 1.0)
          .SetLoops(-1, LoopType::Yoyo)
          .SetEase(Ease::OutQuad);
    }
  }
  Physics2D& physics = engine.Service<Physics2D>();
  int hits = 0;
  for (auto _ : state) {
    world.Frame();
    // The mask has to name the layer the tiles were given above. The point falls in column 1, row
    // 4 of the grid, the cell of tile 17, which has no tween.
    hits += physics.OverlapPoint({400, 2000}, Physics2D::LayerMask({11})) != nullptr;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["tweens"] = static_cast<double>(tweens.Count());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
