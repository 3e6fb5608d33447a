#include "backends/web/web_main_loop.h"

#include <emscripten.h>

namespace keystride {
namespace {

void Step(void* argument) {
  Engine& engine = *static_cast<Engine*>(argument);
  engine.Frame();
  if (!engine.quitRequested()) return;
  emscripten_cancel_main_loop();
  engine.EndRun();
}

}  // namespace

void WebMainLoop::Run(Engine& engine) {
  // 0 frames per second: on the browser's animation frames. Not simulating an endless loop lets
  // the caller return and the page's runtime live on.
  emscripten_set_main_loop_arg(Step, &engine, 0, false);
}

}  // namespace keystride
