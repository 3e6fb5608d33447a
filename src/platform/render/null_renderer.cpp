/*
 * Lets the scenes run against an output of a given size without painting frames; a screenshot goes
 * through the base class's full paint on a temporary painter.
 */
#include "platform/render/null_renderer.h"

#include "platform/render/offscreen_canvas.h"
#include "platform/render/painter.h"

namespace keystride {

NullRenderer::NullRenderer(Engine& engine, int width, int height)
    : Renderer(engine, {static_cast<float>(width), static_cast<float>(height)}) {}

void NullRenderer::Resize(int width, int height) {
  SetOutputSize({static_cast<float>(width), static_cast<float>(height)});
}

bool NullRenderer::SaveScreenshot(const std::filesystem::path& path) {
  const int w = static_cast<int>(outputSize().x), h = static_cast<int>(outputSize().y);
  auto painter = engine().Service<OffscreenCanvas>().Open(w, h);
  // With no painter nothing is written, and the caller gets false.
  if (!painter) return false;
  Paint(*painter);
  return painter->SavePng(path);
}

}  // namespace keystride
