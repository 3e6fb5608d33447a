// The game screen played by the perfect bot from the game's own start: one frame during play
// with the run's interface (update and SDL's software rendering at 540 × 960; goal under 4 ms),
// and a whole 10-minute perfect run through the game screen, headless (goal under 1 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_world.h"
#include "board_bot.h"
#include "gameplay/board_scene.h"
#include "gameplay/keystride_game_play.h"
#include "platform/core/log.h"
#include "screens/keystride_scene_manager.h"
#include "screens/scene_manager.h"
#include "simulated_frames.h"

namespace keystride {
namespace {

// An engine that starts the game with the bundled song to play at once, and the perfect bot
// that plays it for `seconds` once its board opens.
class GameWorld {
 public:
  GameWorld(double seconds, bool rendered) {
    Log::SetTerminalLevel(LogLevel::Error);
    Engine& engine = world_.engine();
    if (rendered && !world_.UseSoftwareRenderer()) return;
    BoardSongFile options;
    options.midi = bench::ContentFile("songs/ode_to_joy.mid").string();
    options.tickPerTile = 480;
    std::string error;
    auto level = BoardScene::ReadSongFile(options, error);
    if (!level) return;
    KeystrideSceneManager::Install(engine);
    SceneManager::Instance().songAtStart = std::move(level);
    engine.SetService<SimulatedFrames>(std::make_unique<SimulatedFrames>(world_.clock()));
    bot_ = &engine.SetService<BoardBot>(
        std::make_unique<BoardBot>(engine, nullptr, BoardBot::Plan{}, seconds));
  }

  bool ok() const { return bot_ != nullptr; }
  // One frame; the simulated frames move the clock on by one.
  void Frame() {
    world_.engine().Frame();
    ++frames_;
  }
  int frames() const { return frames_; }
  bool finished() const { return bot_->finished(); }
  // The board once the game screen has opened it.
  BoardScene* board() { return world_.engine().FindObjectOfType<BoardScene>(); }
  // Frames until the bot plays on the game screen; false when it does not within a minute.
  bool StartPlaying() {
    for (int i = 0; i < 3600; ++i) {
      BoardScene* scene = board();
      if (scene && scene->run().CurrentGameStage() == GameState::Playing) return true;
      Frame();
    }
    return false;
  }

 private:
  bench::BenchWorld world_{"maingame"};
  BoardBot* bot_ = nullptr;
  int frames_ = 0;
};

void BM_MainGameFrameDuringPlay(benchmark::State& state) {
  GameWorld world(1e9, true);
  if (!world.ok() || !world.StartPlaying()) return state.SkipWithError("the song did not start");
  for (int i = 0; i < 600; ++i) world.Frame();  // ten seconds in, the text caches warm
  for (auto _ : state) world.Frame();
  if (world.board()->run().CurrentGameStage() != GameState::Playing)
    state.SkipWithError("the run ended");
}
BENCHMARK(BM_MainGameFrameDuringPlay)->Unit(benchmark::kMillisecond);

void BM_TenMinutePerfectRunOnTheGameScreen(benchmark::State& state) {
  double consumed = 0;
  double played = 0;
  for (auto _ : state) {
    GameWorld world(600, false);
    if (!world.ok() || !world.StartPlaying()) return state.SkipWithError("the song did not start");
    const int before = world.frames();
    while (!world.finished()) world.Frame();
    if (world.board()->gameOvers() > 0) return state.SkipWithError("the run failed");
    consumed = world.board()->run().TilesConsumed();
    played = world.frames() - before;
  }
  state.counters["tilesConsumed"] = consumed;
  state.counters["framesPlayed"] = played;
}
BENCHMARK(BM_TenMinutePerfectRunOnTheGameScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keystride

BENCHMARK_MAIN();
