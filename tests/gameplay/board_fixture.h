#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/game_config_model.h"
#include "core/game_manager.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/note_multi.h"
#include "gameplay/note_start.h"
#include "platform/input/scripted_input.h"
#include "platform/render/camera.h"
#include "run_fixture.h"
#include "support/test_world.h"

namespace keystride::testing {

// A run on the real board at 120 BPM with 480 ticks per tile: two tiles a second, a tile 480
// board units long, so the base speed is 960 units a second. Touches are scripted at board
// points.
class BoardTest : public ::testing::Test {
 protected:
  BoardTest() {
    Engine& engine = world.engine();
    input = &static_cast<ScriptedInput&>(engine.Service<Input>());
    board = &engine.CreateGameObject("board").AddComponent<InGameUIController>();
    run = &engine.CreateGameObject("run").AddComponent<KeystrideGamePlay>();
    run->SetBoard(board);
    Transform& upper = engine.CreateGameObject("marker").transform();
    upper.localPosition.y = NoteSimple::SHORT_HEIGHT;
    run->SetTileMarks(&upper, &engine.CreateGameObject("marker").transform());
    auto config = std::make_shared<GameConfigModel>();
    config->maxContinuePerGame = 3;
    config->startingPriceToContinue = 2;
    GameManager::Instance().SetGameConfigs(config);
    run->Initialize();
    run->OnGameOver.Subscribe([this] { gameOvers.push_back(world.engine().time().time); });
  }

  // Places a new game of `tiles` and waits until the start tile can be pressed.
  void NewGame(std::vector<TileData> tiles) {
    auto level = std::make_shared<LevelDataModel>();
    level->songData = std::make_shared<SongDataModel>();
    level->songData->name = "Song";
    level->songData->tickPerTile = 480;
    level->songData->speedModifier = 1;
    level->songData->maxBPM = 120;
    level->BPM = 120;
    level->tickPerQuarterNote = 480;
    run->SetLevelData(level);
    run->listTilesData.clear();
    for (const TileData& tile : tiles) run->listTilesData.push_back(tile);
    run->PrepareNewGame();
    board->SetGameStarted(true);
    world.StepSeconds(KeystrideGamePlay::LOADING_WAIT + 0.1);
  }
  void StartRun() {
    Tap(Center(board->StartTile()));
    ASSERT_EQ(run->CurrentGameStage(), GameState::Playing);
  }

  NoteSimple& Active(int i) const { return *board->ActiveNotes().at(i); }
  static Vector3 Center(const NoteSimple& note) {
    const Vector3 at = note.transform().localPosition;
    return {at.x + InGameUIController::TileWidth / 2, at.y + NoteSimple::SHORT_HEIGHT / 2.0f, 0};
  }
  // Holds the camera still so that touches land where they were aimed.
  void Freeze() { run->HoldSpeed(0, run->GetSpeedRatio()); }
  void SetBottom(float y) { board->NoteCamera().transform().localPosition.y = y; }

  // A finger down at a board point, seen by the board in the next frame.
  void Press(Vector3 at, int finger = 1) {
    input->Press(finger, board->BoardToScreen(at));
    world.Step();
  }
  void Release(int finger = 1) {
    input->Release(finger);
    world.Step();
  }
  void Tap(Vector3 at, int finger = 1) {
    input->Tap(finger, board->BoardToScreen(at));
    world.Step(2);
  }

  TestWorld world;
  ScriptedInput* input = nullptr;
  InGameUIController* board = nullptr;
  KeystrideGamePlay* run = nullptr;
  std::vector<double> gameOvers;
};

}  // namespace keystride::testing
