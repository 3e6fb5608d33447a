// keystride: the game. Opens the portrait window (or runs headless) and shows the first scene.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_options.h"
#include "board_bot.h"
#include "desktop_backends.h"
#include "gameplay/board_scene.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "run_control.h"
#include "screens/keystride_scene_manager.h"
#include "showcase/showcase_scene.h"

int main(int argc, char** argv) {
  using namespace keystride;
  std::string error;
  auto options = ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "keystride: " << error << "\n" << AppUsage();
    return 2;
  }
  if (options->help) {
    std::cout << AppUsage();
    return 0;
  }
  if (options->headless) {
    // Whatever still asks SDL for a device gets one that shows and sounds nothing.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }

  std::optional<BoardBot::Plan> plan;
  if (!options->bot.empty() && !(plan = BoardBot::ParsePlan(options->bot))) {
    std::cerr << "keystride: unknown bot \"" << options->bot << "\"\n" << AppUsage();
    return 2;
  }
  EngineOptions engineOptions;
  SetDesktopFolders(engineOptions, *options);
  ManualClock* botClock = nullptr;
  if (plan) {
    // The bot plays on its own clock, as fast as frames can be made.
    auto clock = std::make_unique<ManualClock>();
    botClock = clock.get();
    engineOptions.clock = std::move(clock);
    engineOptions.targetFrameRate = 0;
    engineOptions.seed = 1;
  }
  Engine engine(std::move(engineOptions));
  if (!InstallDesktopBackends(engine, *options, error)) {
    std::cerr << "keystride: " << error << "\n";
    return 1;
  }
  auto& control = engine.SetService<RunControl>(std::make_unique<RunControl>(engine, *options));
  if (options->showcase) {
    showcase::ShowcaseScene::Install(engine);
  } else if (options->midi.empty()) {
    KeystrideSceneManager::Install(engine);
  } else {
    std::string songError;
    BoardSongFile song{options->midi, options->tickPerTile, options->speedModifier,
                       options->maxBPM};
    BoardScene* board = BoardScene::Install(engine, song, songError);
    if (!board) {
      std::cerr << "keystride: " << songError << "\n";
      return 1;
    }
    if (plan) {
      engine.SetService<BoardBot>(std::make_unique<BoardBot>(engine, *board, *botClock, *plan,
                                                             options->seconds, options->summary));
    }
  }
  engine.Run();
  return control.exitCode();
}
