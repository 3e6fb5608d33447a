#pragma once

#include <memory>

#include "platform/render/offscreen_canvas.h"

namespace keystride {

// Off-screen pictures drawn by SDL's software renderer: the headless game's and the tests'
// screenshots.
class SdlOffscreenCanvas : public OffscreenCanvas {
 public:
  static void Install(Engine& engine);
  std::unique_ptr<Painter> Open(int width, int height) override;
};

}  // namespace keystride
