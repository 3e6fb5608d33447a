#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_config_model.h"
#include "core/game_manager.h"
#include "gameplay/counter.h"
#include "gameplay/game_board.h"
#include "gameplay/game_play_effects.h"
#include "gameplay/keystride_game_play.h"
#include "platform/core/game_object.h"
#include "support/test_world.h"

namespace keystride::testing {

// Records what the run asks of the board. A placed tile's bottom edge is its spawn height plus
// FixStartHeight, as on the real board.
class FakeBoard : public GameBoard {
 public:
  struct Placement {
    const TileData* tile;
    Vector3 spawn;
    int32_t index;
    int32_t column;
    int32_t height;
    bool diamond;
    float Bottom() const { return spawn.y + FixStartHeight; }
  };

  void Setup(KeystrideGamePlay& /*run*/) override { ++setups; }
  void ResetForNewGame() override {
    placed.clear();
    ++resets;
  }
  std::optional<PlacedTile> GetLastNoteGenerate() override {
    if (placed.empty()) return std::nullopt;
    const Placement& last = placed.back();
    return PlacedTile{last.tile, last.Bottom(), static_cast<float>(last.height)};
  }
  void CreateNewNote(const TileData& tile, Vector3 spawn, int32_t index, int32_t column,
                     int32_t height, bool withBonus, BonusType /*bonusType*/) override {
    placed.push_back({&tile, spawn, index, column, height, withBonus});
  }
  void OnProcessInputControl() override { frameCalls.push_back("input"); }
  void ProcessUpdate(float speed) override {
    frameCalls.push_back("scroll");
    scrollSpeeds.push_back(speed);
  }
  void SetGameStarted(bool started) override { gameStarted = started; }
  void SetStartTileLoading(bool loading) override { startLoading = loading; }

  std::vector<Placement> placed;
  std::vector<std::string> frameCalls;
  std::vector<float> scrollSpeeds;
  int setups = 0;
  int resets = 0;
  bool gameStarted = false;
  bool startLoading = false;
};

// Records the effects the run shows, as "name" or "name:value".
class EffectLog : public GamePlayEffects {
 public:
  void PlayScorePulse() override { shown.push_back("pulse"); }
  void PlayCourage() override { shown.push_back("courage"); }
  void SetBackgroundTrigger(std::string_view trigger) override {
    shown.push_back("trigger:" + std::string(trigger));
  }
  void SetBubbles(bool on) override { shown.push_back(std::string("bubbles:") + (on ? "1" : "0")); }
  void SetBubbleLimit(int32_t count) override { shown.push_back("limit:" + std::to_string(count)); }
  void SetSnow(bool on) override { shown.push_back(std::string("snow:") + (on ? "1" : "0")); }
  bool Has(const std::string& what) const {
    return std::find(shown.begin(), shown.end(), what) != shown.end();
  }

  std::vector<std::string> shown;
};

// A tile of the song: long when it lasts more than 1.125 tiles of 480 ticks.
inline TileData Tile(float startTime, float duration = 0.5f, TileType subType = TileType::Normal,
                     int32_t ticks = 480) {
  TileData tile;
  tile.startTime = startTime;
  tile.duration = duration;
  tile.subType = subType;
  tile.durationInTicks = ticks;
  tile.type = ticks > 540 ? TileType::LongNote : TileType::Normal;
  return tile;
}

// `count` normal tiles back to back, half a second each (one tile length at 120 BPM).
inline std::vector<TileData> Song(int count) {
  std::vector<TileData> tiles;
  for (int i = 0; i < count; ++i) tiles.push_back(Tile(0.5f * static_cast<float>(i)));
  return tiles;
}

// A run on a board at 120 BPM, 480 ticks per quarter note and per tile: two tiles a second.
// The markers make a tile `tileLength` scene units long, so the base speed is 2 × tileLength
// (1 by default: below the start-ramp threshold of 2). The maximum speed is the base times
// maxBPM / 120.
class RunTest : public ::testing::Test {
 protected:
  RunTest() {
    run = &world.engine().CreateGameObject("run").AddComponent<KeystrideGamePlay>();
    run->SetBoard(&board);
    run->SetEffects(&effects);
    for (int i = 0; i < 2; ++i) {
      markers[i] = &world.engine().CreateGameObject("marker").transform();
    }
    run->SetTileMarks(markers[0], markers[1]);
    SetTileLength(0.5f);
    config = std::make_shared<GameConfigModel>();
    config->maxContinuePerGame = 3;
    config->startingPriceToContinue = 2;
    GameManager::Instance().SetGameConfigs(config);
    run->Initialize();
  }

  void SetTileLength(float length) { markers[0]->localPosition.y = length; }

  // Hands over a level of `tiles` and prepares a new game.
  void NewGame(std::vector<TileData> tiles, float maxBPM = 360, std::vector<float> table = {}) {
    auto level = std::make_shared<LevelDataModel>();
    level->songData = std::make_shared<SongDataModel>();
    level->songData->name = "Song";
    level->songData->storeID = "song";
    level->songData->tickPerTile = 480;
    level->songData->speedModifier = 1;
    level->songData->maxBPM = maxBPM;
    level->songData->speedPerStar = std::move(table);
    level->BPM = 120;
    level->tickPerQuarterNote = 480;
    level->denominator = 2;
    run->SetLevelData(level);
    run->listTilesData.clear();
    for (const TileData& tile : tiles) run->listTilesData.push_back(tile);
    run->PrepareNewGame();
  }

  // Plays `count` short tiles as a tile view does: the consumed tile, then the point.
  void Play(int count = 1) {
    for (int i = 0; i < count; ++i) {
      run->TileFinished();
      run->IncreaseAndShowScore(1);
    }
  }
  // Plays tiles until the next star or crown, then lets `seconds` of the frame loop pass.
  void PlayToNextAward(double seconds = 0) {
    const int32_t before = run->CurrentNumStar();
    for (int i = 0; i < 10000 && run->CurrentNumStar() == before; ++i) Play();
    ASSERT_NE(run->CurrentNumStar(), before) << "no award";
    world.StepSeconds(seconds);
  }

  // Plays `tiles` short tiles a frame apart; returns the number of the tile (from 1) during
  // whose press each star and crown was awarded.
  std::vector<int> AwardTiles(int tiles) {
    std::vector<int> awards;
    for (int tile = 1; tile <= tiles; ++tile) {
      const int32_t before = run->CurrentNumStar();
      world.Step();
      Play();
      if (run->CurrentNumStar() != before) awards.push_back(tile);
    }
    return awards;
  }

  float Speed() const { return run->GetCurrentSpeed(); }

  TestWorld world;
  FakeBoard board;
  EffectLog effects;
  std::array<Transform*, 2> markers{};
  std::shared_ptr<GameConfigModel> config;
  KeystrideGamePlay* run = nullptr;
};

}  // namespace keystride::testing
