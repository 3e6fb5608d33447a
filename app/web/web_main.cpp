// keystride in a browser page: the game on the page's canvas, the player's data in IndexedDB.
#include <memory>
#include <string>

#include "ad_wiring.h"
#include "app_options.h"
#include "backends/web/idb_folder.h"
#include "backends/web/web_main_loop.h"
#include "backends/web/web_page.h"
#include "core/game_manager.h"
#include "page_probe.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "screens/keystride_scene_manager.h"
#include "web_backends.h"
#include "web_fonts.h"

namespace {

constexpr const char* kDataDir = "/data";            // mounted on IndexedDB
constexpr const char* kResourcesDir = "/resources";  // the page's packaged data

// The page outlives main(): the engine lives until the tab closes.
std::unique_ptr<keystride::Engine>& PageEngine() {
  static std::unique_ptr<keystride::Engine> engine;
  return engine;
}

void StartGame() {
  using namespace keystride;
  EngineOptions options;
  options.clock = std::make_unique<RealClock>();
  options.writableDir = kDataDir;
  options.resourcesDir = kResourcesDir;
  auto& engine = PageEngine();
  engine = std::make_unique<Engine>(std::move(options));
  std::string error;
  if (!InstallWebBackends(*engine, error)) {
    Log::Error("keystride: " + error);
    return;
  }
  InstallAdNetwork(*engine, AppOptions{});
  // The content server, as --content-url gives it to the desktop game.
  if (std::string content = WebPage::QueryParameter("content"); !content.empty()) {
    GameManager::Instance().SetContentURL(std::move(content));
  }
  PageProbe::Watch(*engine);
  Engine& started = *engine;
  WebFonts::Install(started, [&started] { KeystrideSceneManager::Install(started); });
  WebMainLoop::Run(started);
}

// A second tab of the same site would overwrite the first one's progress: it runs no game.
void SayAnotherTabPlays() {
  keystride::WebPage::ShowMessageBox(
      "Keystride is already open in another tab. Play there, or close it and reload this page.");
}

}  // namespace

int main() {
  keystride::Log::SetTerminalLevel(keystride::LogLevel::Warning);
  keystride::IdbFolder::Mount(kDataDir, StartGame, SayAnotherTabPlays);
  return 0;
}
