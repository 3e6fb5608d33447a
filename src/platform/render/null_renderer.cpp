/*
 * Paints on demand instead of every frame: a screenshot makes a surface of the output's size, runs
 * the base class's Paint on it once through a temporary software renderer and saves the result.
 */
#include "platform/render/null_renderer.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/render/painter.h"

namespace keystride {

NullRenderer::NullRenderer(Engine& engine, int width, int height)
    : Renderer(engine, {static_cast<float>(width), static_cast<float>(height)}) {}

void NullRenderer::Resize(int width, int height) {
  SetOutputSize({static_cast<float>(width), static_cast<float>(height)});
}

bool NullRenderer::SaveScreenshot(const std::filesystem::path& path) {
  const int w = static_cast<int>(outputSize().x), h = static_cast<int>(outputSize().y);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* software = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  bool saved = false;
  if (software) {
    {
      // The inner scope ends the painter first: its destructor destroys textures that belong to
      // `software`, which must still exist then.
      Painter painter(software);
      Paint(painter);
      saved = painter.SavePng(path);
    }
    SDL_DestroyRenderer(software);
  } else {
    Log::Error(std::string("Cannot paint a screenshot: ") + SDL_GetError());
  }
  if (surface) SDL_FreeSurface(surface);
  return saved;
}

}  // namespace keystride
