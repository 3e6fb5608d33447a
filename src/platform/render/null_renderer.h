#pragma once

#include "platform/render/renderer.h"

namespace keystride {

// Draws nothing during frames. A screenshot paints the scenes once, as they are, on the engine's
// off-screen canvas, so headless runs and tests can still look at the screen.
class NullRenderer : public Renderer {
 public:
  NullRenderer(Engine& engine, int width, int height);

  void Resize(int width, int height);
  bool SaveScreenshot(const std::filesystem::path& path) override;
};

}  // namespace keystride
