/*
 * Gives the engine an off-screen canvas whose pictures SdlPainter paints in memory. When no
 * painter can be made, Open logs the reason and returns null, so callers must check.
 */
#include "backends/sdl/sdl_offscreen_canvas.h"

#include <string>

#include "backends/sdl/sdl_painter.h"
#include "platform/core/log.h"

namespace keystride {

void SdlOffscreenCanvas::Install(Engine& engine) {
  engine.SetService<OffscreenCanvas>(std::make_unique<SdlOffscreenCanvas>());
}

std::unique_ptr<Painter> SdlOffscreenCanvas::Open(int width, int height) {
  std::string error;
  auto painter = SdlPainter::Offscreen(width, height, &error);
  if (!painter) Log::Error("Cannot paint a screenshot: " + error);
  return painter;
}

}  // namespace keystride
