// keystride: the game. Opens the portrait window (or runs headless) and shows the first scene.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ad_wiring.h"
#include "app_options.h"
#include "board_bot.h"
#include "core/game_manager.h"
#include "desktop_backends.h"
#include "gameplay/board_scene.h"
#include "gameplay/practice_plan.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/folder_lock.h"
#include "play_loop.h"
#include "quit_signals.h"
#include "run_control.h"
#include "screens/keystride_scene_manager.h"
#include "screens/scene_manager.h"
#include "script_lines.h"
#include "showcase/showcase_scene.h"
#include "simulated_frames.h"
#include "ui_script.h"

// Options, bot plan, practice plan and script are checked before the folder is locked or a window
// opens, so a wrong command line leaves the data folder alone. Exit codes: 2 for bad options, an
// unknown bot or an unreadable script; 1 for a bad practice plan, a busy folder, no window or an
// unreadable song; after the run, whatever the bot, the play loop or RunControl reports.
int main(int argc, char** argv) {
  using namespace keystride;
  std::string error;
  auto options = ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "keystride: " << error << " (try --help)\n";
    return 2;
  }
  if (options->help) {
    std::cout << AppUsage();
    return 0;
  }
  if (options->headless) {
    // Whatever still asks SDL for a device gets one that shows and sounds nothing.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The last argument 0 keeps a driver that the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }

  std::optional<BoardBot::Plan> plan;
  // An empty --bot leaves `plan` empty, which further down means that no bot plays.
  if (!options->bot.empty() && !(plan = BoardBot::ParsePlan(options->bot))) {
    std::cerr << "keystride: unknown bot \"" << options->bot << "\" (try --help)\n";
    return 2;
  }
  std::optional<PracticePlan> practice;
  if (!options->practice.empty() && !(practice = PracticePlan::Parse(options->practice, error))) {
    std::cerr << "keystride: --practice: " << error << "\n";
    return 1;
  }
  std::unique_ptr<ScriptLines> script;
  if (!options->uiScript.empty() && !(script = ScriptLines::Open(options->uiScript, error))) {
    std::cerr << "keystride: " << error << "\n";
    return 2;
  }
  EngineOptions engineOptions;
  SetDesktopFolders(engineOptions, *options);
  // Held for the whole run: two games on one folder would overwrite each other's progress.
  std::unique_ptr<FolderLock> folderLock;
  std::string lockError;
  const auto locked = FolderLock::Take(engineOptions.writableDir, folderLock, lockError);
  // Only a folder in use stops the game; when locking itself fails, the run goes on and the reason
  // is logged below.
  if (locked == FolderLock::Outcome::Busy) {
    std::cerr << FolderLock::BusyMessage("keystride", engineOptions.writableDir) << "\n";
    return 1;
  }
  // Starts after the busy check because it sets aside the log of the run before: a second game
  // would otherwise move the running one's log.
  StartDesktopLog(engineOptions.writableDir);
  if (locked == FolderLock::Outcome::Failed) {
    Log::Info("Could not lock the data folder " + engineOptions.writableDir.string() + ": " +
              lockError);
  }
  std::optional<int64_t> startMillis;
  // Seconds to milliseconds: --now 5 starts the clock at 5000. Without --now the value stays empty
  // and real time is used.
  if (options->now) startMillis = *options->now * 1000;
  ManualClock* simulated = nullptr;
  if (options->headless && (plan || script)) {
    // Played by code: on a clock of its own, as fast as frames can be made.
    auto clock = std::make_unique<ManualClock>(startMillis.value_or(RealClock().UtcMillis()));
    clock->SetWallClock(std::make_unique<RealClock>());  // servers answer in real seconds
    // The engine takes over the clock on the next line; this pointer stays good because the move
    // hands over the object without relocating it.
    simulated = clock.get();
    engineOptions.clock = std::move(clock);
    engineOptions.targetFrameRate = 0;
    engineOptions.seed = 1;
  } else {
    engineOptions.clock = std::make_unique<RealClock>(startMillis);
  }
  Engine engine(std::move(engineOptions));
  if (!InstallDesktopBackends(engine, *options, error)) {
    std::cerr << "keystride: " << error << "\n";
    return 1;
  }
  // From here SIGINT and SIGTERM are noted and quit through the main loop; before this they act as
  // the process inherited them.
  engine.SetService<QuitSignals>(std::make_unique<QuitSignals>(engine));
  InstallAdNetwork(engine, *options);
  if (simulated) engine.SetService<SimulatedFrames>(std::make_unique<SimulatedFrames>(*simulated));
  if (!options->contentURL.empty()) GameManager::Instance().SetContentURL(options->contentURL);
  GameManager::Instance().debugCommands = options->debug;
  auto& control = engine.SetService<RunControl>(std::make_unique<RunControl>(engine, *options));
  if (options->showcase) {
    showcase::ShowcaseScene::Install(engine);
  } else {
    KeystrideSceneManager::Install(engine);
  }
  // Both point at services the engine owns and stay null when not needed, so they may be read only
  // while `engine` lives.
  PlayLoop* loop = nullptr;
  BoardBot* bot = nullptr;
  // A practice of the song file goes the whole way to its summary, as one of --play does.
  if (!options->play.empty() || (practice && plan)) {
    // With a practice of a song file `options->play` is empty, and the loop then starts by waiting
    // for the board instead of looking for a song on the home screen.
    PlayLoop::Settings settings{options->play,
                                *plan,
                                options->seconds,
                                options->continueAnswer == "always" ? PlayLoop::Continue::Always
                                                                    : PlayLoop::Continue::Never,
                                options->summary,
                                practice};
    loop = &engine.SetService<PlayLoop>(
        std::make_unique<PlayLoop>(engine, std::move(settings), std::cout, std::cerr));
  }
  if (!options->showcase && !options->midi.empty()) {
    // The file's song is played on the game screen as soon as the game has started.
    std::string songError;
    BoardSongFile song{options->midi, options->tickPerTile, options->speedModifier,
                       options->maxBPM};
    // Read before the main loop starts, so a file that cannot be played ends the run with 1 here.
    auto level = BoardScene::ReadSongFile(song, songError);
    if (!level) {
      std::cerr << "keystride: " << songError << "\n";
      return 1;
    }
    SceneManager::Instance().songAtStart = std::move(level);
    SceneManager::Instance().practiceAtStart = practice;
    // A practice is left to the PlayLoop above, which makes its own bot; a second one would play
    // the same board.
    if (plan && !practice) {
      // `summary` is copied because the callback runs later, inside engine.Run(); the engine may
      // be held by reference as it owns the bot.
      auto finished = [&engine, summary = options->summary](const std::string& result) {
        if (summary) std::cout << result << std::endl;
        engine.Quit();
      };
      bot = &engine.SetService<BoardBot>(
          std::make_unique<BoardBot>(engine, nullptr, *plan, options->seconds, finished));
    }
  }
  if (script) {
    engine.SetService<UiScript>(std::make_unique<UiScript>(
        engine, std::move(script), options->headless, options->seconds, std::cout));
  }
  engine.Run();
  // The first failure decides the exit code: the bot's, then the loop's, then RunControl's. A loop
  // that ends with 0 still lets a missed screenshot's code through.
  if (bot && !bot->failure().empty()) {
    std::cerr << "keystride: " << options->midi.string() << ": " << bot->failure() << "\n";
    return 1;
  }
  if (loop && loop->exitCode() != 0) return loop->exitCode();
  return control.exitCode();
}
