// keystride: the game. Opens the portrait window (or runs headless) and shows the first scene.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_options.h"
#include "board_bot.h"
#include "board_scene.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/null_renderer.h"
#include "platform/scripted_input.h"
#include "platform/sdl_input.h"
#include "platform/sdl_renderer.h"
#include "run_control.h"
#include "showcase_scene.h"

namespace {

constexpr float kViewAspect = 9.0f / 16.0f;
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

// Installs the renderer and input of a window, or the null ones; false when no window opens.
bool InstallBackends(keystride::Engine& engine, const keystride::AppOptions& options) {
  using namespace keystride;
  if (options.headless) {
    engine.SetService<Renderer>(std::make_unique<NullRenderer>(engine, kWindowWidth, kWindowHeight))
        .SetLetterbox(kViewAspect);
    engine.SetService<Input>(std::make_unique<ScriptedInput>(engine));
    return true;
  }
  WindowOptions window;
  window.width = kWindowWidth;
  window.height = kWindowHeight;
  window.fullscreen = options.fullscreen;
  auto renderer = SdlRenderer::OpenWindow(engine, window);
  if (!renderer) return false;
  renderer->SetLetterbox(kViewAspect);
  engine.SetService<Renderer>(std::move(renderer));
  engine.SetService<Input>(std::make_unique<SdlInput>(engine));
  return true;
}

}  // namespace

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
  engineOptions.writableDir = options->dataDir;
  engineOptions.resourcesDir = options->resources;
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
  if (!InstallBackends(engine, *options)) {
    std::cerr << "keystride: no window could be opened (try --headless)\n";
    return 1;
  }
  auto& control = engine.SetService<RunControl>(std::make_unique<RunControl>(engine, *options));
  if (options->midi.empty()) {
    showcase::ShowcaseScene::Install(engine);
  } else {
    std::string songError;
    BoardScene* board = BoardScene::Install(engine, *options, songError);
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
