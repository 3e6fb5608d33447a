/*
 * Supplies the fallback canvas, whose requests for a painter log an error and return null, so
 * callers must check the result before painting.
 */
#include "platform/render/offscreen_canvas.h"

#include "platform/core/log.h"

namespace keystride {
namespace {

class NoCanvas : public OffscreenCanvas {
 public:
  std::unique_ptr<Painter> Open(int, int) override {
    Log::Error("Cannot paint a screenshot: no drawing backend is installed");
    return nullptr;
  }
};

}  // namespace

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::CreateDefault(Engine&) {
  return std::make_unique<NoCanvas>();
}

}  // namespace keystride
