// The board scene played by the perfect bot through scripted touches: one frame during play
// (the run, the board's touch routing, scrolling, recycling, the views, the interface and its
// effects, on the null renderer), the same with two more fingers held down, the same again drawn
// by SDL's software renderer on a 540x960 view, and a whole 10-minute perfect run on a bundled
// song.
#include <benchmark/benchmark.h>

#include <string>

#include "app_options.h"
#include "bench_world.h"
#include "board_bot.h"
#include "gameplay/board_scene.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "simulated_frames.h"

namespace keystride {
namespace {

constexpr int kHeldFinger = 11;

// An engine whose board scene plays the bundled song under the perfect bot for `seconds`.
class BotWorld {
 public:
  // `drawn`: every frame is painted by SDL's software renderer.
  explicit BotWorld(double seconds, bool drawn = false) {
    Log::SetTerminalLevel(LogLevel::Error);
    if (drawn && !world_.UseSoftwareRenderer(9.0f / 16.0f)) return;
    BoardSongFile options;
    options.midi = bench::ContentFile("songs/ode_to_joy.mid").string();
    options.tickPerTile = 480;
    std::string error;
    scene_ = BoardScene::Install(world_.engine(), options, error);
    if (!scene_) return;
    world_.engine().SetService<SimulatedFrames>(std::make_unique<SimulatedFrames>(world_.clock()));
    bot_ = &world_.engine().SetService<BoardBot>(
        std::make_unique<BoardBot>(world_.engine(), scene_, BoardBot::Plan{}, seconds));
  }

  bool ok() const { return bot_ != nullptr; }
  // Two more fingers that stay down from before the start, routed by the board every frame
  // besides the bot's own touches.
  void HoldTwoFingers() {
    auto& input = static_cast<ScriptedInput&>(world_.engine().Service<Input>());
    input.Press(kHeldFinger, {100, 900});  // the bot's own fingers are 1 to 8
    input.Press(kHeldFinger + 1, {440, 900});
  }
  // One frame; the clock moves on by one.
  void Frame() { world_.engine().Frame(); }
  bool finished() const { return bot_->finished(); }
  BoardScene& scene() const { return *scene_; }

 private:
  bench::BenchWorld world_{"board"};
  BoardScene* scene_ = nullptr;
  BoardBot* bot_ = nullptr;
};

void BM_BoardFrameDuringPlay(benchmark::State& state) {
  BotWorld world(1e9);
  if (!world.ok()) return state.SkipWithError("the song did not load");
  for (int i = 0; i < 600; ++i) world.Frame();  // ten seconds in
  for (auto _ : state) world.Frame();
  state.counters["tilesOnBoard"] = world.scene().board().GetCountNoteActive();
  if (world.scene().run().CurrentGameStage() != GameState::Playing)
    state.SkipWithError("the run ended");
}
BENCHMARK(BM_BoardFrameDuringPlay);

void BM_BoardFrameWithTwoHeldFingers(benchmark::State& state) {
  BotWorld world(1e9);
  if (!world.ok()) return state.SkipWithError("the song did not load");
  world.HoldTwoFingers();
  for (int i = 0; i < 600; ++i) world.Frame();
  for (auto _ : state) world.Frame();
  state.counters["touches"] =
      static_cast<double>(world.scene().engine().Service<Input>().touches().size());
  if (world.scene().run().CurrentGameStage() != GameState::Playing)
    state.SkipWithError("the run ended");
}
BENCHMARK(BM_BoardFrameWithTwoHeldFingers);

// Goal: well under 4 ms, the software renderer being the slowest that draws the game.
void BM_BoardFrameDrawnDuringPlay(benchmark::State& state) {
  BotWorld world(1e9, true);
  if (!world.ok()) return state.SkipWithError("no software renderer, or the song did not load");
  for (int i = 0; i < 600; ++i) world.Frame();
  for (auto _ : state) world.Frame();
  if (world.scene().run().CurrentGameStage() != GameState::Playing)
    state.SkipWithError("the run ended");
}
BENCHMARK(BM_BoardFrameDrawnDuringPlay)->Unit(benchmark::kMicrosecond);

void BM_TenMinutePerfectBoardRun(benchmark::State& state) {
  double consumed = 0;
  double frames = 0;
  for (auto _ : state) {
    BotWorld world(600);
    if (!world.ok()) return state.SkipWithError("the song did not load");
    frames = 0;
    while (!world.finished()) {
      world.Frame();
      ++frames;
    }
    if (world.scene().gameOvers() > 0) state.SkipWithError("the run failed");
    consumed = world.scene().run().TilesConsumed();
  }
  state.counters["tilesConsumed"] = consumed;
  state.counters["framesPlayed"] = frames;
}
BENCHMARK(BM_TenMinutePerfectBoardRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keystride

BENCHMARK_MAIN();
