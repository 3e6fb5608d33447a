/*
 * Gathers what the game shows into a JSON text when the page asks for it. Watch stores the engine,
 * and the exported function passes that engine to State, which reads scenes, buttons and board
 * afresh on each call. Positions go through the renderer's ScreenToWindow, so that they come out
 * in the page's pixels.
 */
#include "page_probe.h"

#include <emscripten.h>

#include "gameplay/board_scene.h"
#include "gameplay/in_game_ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/io/json_record.h"
#include "platform/render/renderer.h"
#include "platform/ui/scene_popup_manager.h"
#include "screen_buttons.h"
#include "script_state.h"

namespace keystride {
namespace {

// Null until Watch is called. The engine is not owned here, so it must live as long as the page
// may ask.
Engine*& Watched() {
  static Engine* engine = nullptr;
  return engine;
}

}  // namespace

void PageProbe::Watch(Engine& engine) {
  Watched() = &engine;
}

std::string PageProbe::State(Engine& engine) {
  Json state = Json::object();
  auto* manager = engine.FindObjectOfType<ScenePopupManager>();
  std::vector<std::string> screens = manager ? manager->screenNames() : std::vector<std::string>{};
  state["screen"] = screens.empty() ? engine.activeScene().name() : screens.back();
  state["popups"] = manager ? manager->popupNames() : std::vector<std::string>{};
  const Renderer& renderer = engine.Service<Renderer>();
  Json buttons = Json::array();
  for (const ScreenButtons::Entry& entry : ScreenButtons::Find(engine)) {
    const Vector2 at = renderer.ScreenToWindow(entry.point);
    buttons.push_back({{"texts", entry.texts}, {"names", entry.names}, {"x", at.x}, {"y", at.y}});
  }
  state["buttons"] = std::move(buttons);
  state["midi"] = ScriptState::Midi(engine);
  if (std::optional<Json> run = ScriptState::Run(engine)) state["run"] = *run;
  // Where the view, and the board's view while it shows, lie on the page: CSS pixels left, top,
  // right, bottom.
  auto box = [&renderer](Vector2 low, Vector2 high) {
    // Screen y grows upwards and page y downwards, so the low corner gives left and bottom, the
    // high one right and top. A view filling a 540 by 960 page has corners (0, 960) and (540, 0),
    // which gives [0, 0, 540, 960].
    const Vector2 a = renderer.ScreenToWindow(low);
    const Vector2 b = renderer.ScreenToWindow(high);
    return Json::array({a.x, b.y, b.x, a.y});
  };
  state["view"] = box({0, 0}, renderer.screenSize());
  const BoardScene* scene = engine.FindObjectOfType<BoardScene>();
  // The key "board" is missing while no board is active.
  if (scene && scene->gameObject().activeInHierarchy()) {
    const InGameUIController& board = scene->board();
    const float bottom = board.GetBottomPosition().y;
    state["board"] =
        box(board.BoardToScreen({0, bottom, 0}),
            board.BoardToScreen({InGameUIController::BOARD_WIDTH, bottom + board.ViewHeight(), 0}));
  }
  return ToJsonText(state);
}

}  // namespace keystride

// The text lives until the next call; the page copies it at once.
extern "C" EMSCRIPTEN_KEEPALIVE const char* keystride_page_probe() {
  static std::string state;
  keystride::Engine* engine = keystride::Watched();
  // Before Watch the page gets an empty object, which still parses.
  state = engine ? keystride::PageProbe::State(*engine) : "{}";
  return state.c_str();
}
