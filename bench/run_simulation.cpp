// The run's share of a frame during play, and a whole 10-minute perfect run simulated headless
// on a manual clock. A stand-in board plays every tile as it reaches the bottom of the view
// (holding long tiles to the end) and recycles it once it has scrolled past, so the run's frame
// order, tile stream, scoring, star checks and speed tasks all take part; views, touches and
// drawing do not.
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/game_config_model.h"
#include "core/game_manager.h"
#include "gameplay/game_board.h"
#include "gameplay/keystride_game_play.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/scratch_folder.h"

namespace keystride {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class PerfectBoard : public GameBoard {
 public:
  void Setup(KeystrideGamePlay& run) override { run_ = &run; }
  void ResetForNewGame() override {
    tiles_.clear();
    bottom_ = 0;
  }
  std::optional<PlacedTile> GetLastNoteGenerate() override {
    if (tiles_.empty()) return std::nullopt;
    const Tile& last = tiles_.back();
    return PlacedTile{last.data, last.y, last.height};
  }
  void CreateNewNote(const TileData& tile, Vector3 spawn, int32_t, int32_t, int32_t height, bool,
                     BonusType) override {
    tiles_.push_back({&tile, spawn.y + FixStartHeight, static_cast<float>(height)});
  }
  void OnProcessInputControl() override {}
  void ProcessUpdate(float speed) override {
    bottom_ += speed * kFrame;
    for (Tile& tile : tiles_) {
      if (!tile.pressed && tile.y <= bottom_ + 100) {
        tile.pressed = true;
        run_->IncreaseAndShowScore(1);
        run_->TileFinished();
      }
      if (tile.pressed && !tile.completed && tile.y + tile.height <= bottom_ + 100) {
        tile.completed = true;
        if (tile.data->type == TileType::LongNote) run_->IncreaseAndShowScore(tile.data->score - 1);
      }
    }
    int recycled = 0;
    while (!tiles_.empty() && tiles_.front().completed &&
           tiles_.front().y + tiles_.front().height + 400 < bottom_) {
      tiles_.pop_front();
      ++recycled;
    }
    for (int i = 0; i < recycled; ++i) run_->GenerateNextTile();
  }
  void SetGameStarted(bool) override {}
  void SetStartTileLoading(bool) override {}

  size_t OnBoard() const { return tiles_.size(); }

 private:
  struct Tile {
    const TileData* data;
    float y;
    float height;
    bool pressed = false;
    bool completed = false;
  };
  KeystrideGamePlay* run_ = nullptr;
  std::deque<Tile> tiles_;
  float bottom_ = 0;
};

// 240 tiles of half a second at 120 BPM: single tiles, two-note chords, long tiles and silences.
TileList SongTiles() {
  TileList tiles;
  float time = 0;
  for (int i = 0; static_cast<int>(tiles.size()) < 240; ++i) {
    auto add = [&](TileType subType, int32_t ticks, float seconds) {
      tiles.push_back({.notes = {},
                       .type = ticks > 540 ? TileType::LongNote : TileType::Normal,
                       .subType = subType,
                       .startTime = time,
                       .durationInTicks = ticks,
                       .duration = seconds});
    };
    switch (i % 8) {
      case 3:
        add(TileType::Dual, 240, 0.25f);
        add(TileType::Dual, 240, 0.25f);
        time += 0.5f;
        break;
      case 5:
        add(TileType::Normal, 960, 1.0f);
        time += 1.0f;
        break;
      case 7:
        add(TileType::Normal, 480, 0.5f);
        time += 1.0f;  // half a second of silence after it
        break;
      default:
        add(TileType::Normal, 480, 0.5f);
        time += 0.5f;
        break;
    }
  }
  return tiles;
}

// One engine with a run on a board, ready at its start tile.
struct Simulation {
  Simulation() {
    auto made = std::make_unique<ManualClock>();
    clock = made.get();
    EngineOptions options;
    options.clock = std::move(made);
    options.writableDir = scratch.path();
    options.seed = 7;
    options.targetFrameRate = 0;
    engine = std::make_unique<Engine>(std::move(options));
    auto config = std::make_shared<GameConfigModel>();
    config->maxDiamondPerGame = 5;
    config->diamondChance = 0.05f;
    config->speedToDropDiamond = 1;
    GameManager::Instance().SetGameConfigs(config);
    run = &engine->CreateGameObject("run").AddComponent<KeystrideGamePlay>();
    run->SetBoard(&board);
    run->Initialize();
    auto level = std::make_shared<LevelDataModel>();
    level->songData = std::make_shared<SongDataModel>();
    level->songData->name = "Bench";
    level->songData->storeID = "bench";
    level->songData->tickPerTile = 480;
    level->songData->speedModifier = 1;
    level->songData->maxBPM = 240;
    level->BPM = 120;
    level->tickPerQuarterNote = 480;
    level->denominator = 2;
    run->SetLevelData(level);
    run->listTilesData = SongTiles();
    run->PrepareNewGame();
    Step(60);
    run->StartGame();
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      clock->Advance(kFrame);
      engine->Frame();
    }
  }

  ScratchFolder scratch{"keystride-bench-run-"};  // outlives the engine below
  ManualClock* clock = nullptr;
  std::unique_ptr<Engine> engine;
  PerfectBoard board;
  KeystrideGamePlay* run = nullptr;
};

void BM_RunFrameDuringPlay(benchmark::State& state) {
  Simulation simulation;
  simulation.Step(600);  // ten seconds in: past the start ramp, a star behind
  for (auto _ : state) simulation.Step(1);
  state.counters["tilesOnBoard"] = static_cast<double>(simulation.board.OnBoard());
}
BENCHMARK(BM_RunFrameDuringPlay);

void BM_TenMinutePerfectRun(benchmark::State& state) {
  int32_t consumed = 0;
  int32_t stars = 0;
  for (auto _ : state) {
    Simulation simulation;
    simulation.Step(10 * 60 * 60);
    consumed = simulation.run->TilesConsumed();
    stars = simulation.run->CurrentNumStar();
    if (simulation.run->CurrentGameStage() != GameState::Playing)
      state.SkipWithError("the run ended");
  }
  state.counters["tilesConsumed"] = consumed;
  state.counters["stars"] = stars;
}
BENCHMARK(BM_TenMinutePerfectRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keystride

BENCHMARK_MAIN();
