#include "backends/sdl/sdl_renderer.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/render/painter.h"

namespace keystride {

std::unique_ptr<SdlRenderer> SdlRenderer::OpenWindow(Engine& engine, const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("Cannot start the video system: ") + SDL_GetError());
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       options.width, options.height, flags);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(engine, window, nullptr, renderer));
}

std::unique_ptr<SdlRenderer> SdlRenderer::Offscreen(Engine& engine, int width, int height) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    Log::Error(std::string("Cannot make an off-screen renderer: ") + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(engine, nullptr, surface, renderer));
}

SdlRenderer::SdlRenderer(Engine& engine, SDL_Window* window, SDL_Surface* surface,
                         SDL_Renderer* renderer)
    : Renderer(engine, {}),
      window_(window),
      surface_(surface),
      renderer_(renderer),
      painter_(std::make_unique<Painter>(renderer)) {
  RefreshOutputSize();
}

SdlRenderer::~SdlRenderer() {
  painter_.reset();
  SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void SdlRenderer::RefreshOutputSize() {
  Vector2 size = painter_->outputSize();
  if (size != outputSize()) SetOutputSize(size);
}

Vector2 SdlRenderer::WindowToScreen(Vector2 windowPoint) const {
  if (!window_) return OutputToScreen(windowPoint);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  Vector2 output = outputSize();
  float sx = w > 0 ? output.x / static_cast<float>(w) : 1;
  float sy = h > 0 ? output.y / static_cast<float>(h) : 1;
  return OutputToScreen({windowPoint.x * sx, windowPoint.y * sy});
}

void SdlRenderer::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Render) return;
  RefreshOutputSize();
  Paint(*painter_);
  if (window_) SDL_RenderPresent(renderer_);
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& path) {
  RefreshOutputSize();
  Paint(*painter_);
  return painter_->SavePng(path);
}

}  // namespace keystride
