/*
 * Shows the engine's picture through an SDL renderer, in a window or on a surface in memory. Each
 * static factory acquires its SDL objects, undoes them on failure and otherwise passes them to the
 * constructor, which puts a painter over the renderer. At the Render phase the output size is
 * refreshed first, then the changes are painted: straight onto the surface, or onto a canvas
 * texture that is copied to the window. Without a canvas, the whole frame is painted and
 * presented. The point conversions go through output pixels, between window units and screen
 * coordinates.
 */
#include "backends/sdl/sdl_renderer.h"

#include <SDL.h>

#include <string_view>
#include <vector>

#include "backends/sdl/sdl_painter.h"
#include "backends/sdl/stderr_capture.h"
#include "platform/core/log.h"

namespace keystride {

std::unique_ptr<SdlRenderer> SdlRenderer::OpenWindow(Engine& engine, const WindowOptions& options,
                                                     std::string* error) {
  auto fail = [&](std::string reason) -> std::unique_ptr<SdlRenderer> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  if (!StartDisplay()) return fail("no display found");
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       options.width, options.height, flags);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  // The first attempt insists on vsync; this one drops that demand and settles for software
  // drawing.
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    // Read SDL's error before the cleanup, whose own SDL calls could replace it.
    std::string reason = std::string("the window could not be opened: ") + SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(std::move(reason));
  }
  Log::Info(std::string("Video: ") + SDL_GetCurrentVideoDriver());
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(engine, window, nullptr, renderer));
}

bool SdlRenderer::StartDisplay() {
  // SDL would fall back on its own to a driver that shows nothing; a window must be seen.
  auto shows = [](std::string_view driver) {
    return driver != "offscreen" && driver != "dummy" && driver != "evdev";
  };
  std::vector<std::string> drivers;
  if (const char* asked = SDL_getenv("SDL_VIDEODRIVER"); asked && *asked) {
    drivers.emplace_back(asked);
  } else {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) drivers.emplace_back(SDL_GetVideoDriver(i));
  }
  std::vector<std::string> failures;
  bool started = false;
  {
    StderrCapture quiet;
    for (const std::string& driver : drivers) {
      if (!shows(driver)) continue;
      // Override priority is needed because SDL lets an environment variable of the same name beat
      // weaker hints, even when it is set but empty.
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
      if ((started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)) break;
      failures.push_back("Video: no " + driver + " display (" + SDL_GetError() + ")");
    }
  }
  // Logged only once the capture's scope has closed, whether or not a later driver started.
  for (const std::string& failure : failures) Log::Info(failure);
  return started;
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

// Takes ownership of the SDL objects. The factories pass either a window or a surface, never both,
// and a null `window_` marks the off-screen case from then on.
SdlRenderer::SdlRenderer(Engine& engine, SDL_Window* window, SDL_Surface* surface,
                         SDL_Renderer* renderer)
    : Renderer(engine, {}),
      window_(window),
      surface_(surface),
      renderer_(renderer),
      painter_(std::make_unique<SdlPainter>(renderer)) {
  RefreshOutputSize();
}

SdlRenderer::~SdlRenderer() {
  // The painter's textures belong to the renderer, so they go before it; the surface goes after
  // it, being what the software renderer draws on.
  painter_.reset();
  if (canvas_) SDL_DestroyTexture(canvas_);
  SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) {
    SDL_DestroyWindow(window_);
    // Balances the successful SDL_InitSubSystem in StartDisplay.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void SdlRenderer::RefreshOutputSize() {
  Vector2 size = painter_->outputSize();
  if (size != outputSize()) SetOutputSize(size);
}

// A 540x960 window with a 1080x1920 high-DPI output gives {2, 2}. A window side of zero gives 1
// instead of a division by zero.
Vector2 SdlRenderer::OutputPerWindowUnit() const {
  if (!window_) return {1, 1};
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  Vector2 output = outputSize();
  return {w > 0 ? output.x / static_cast<float>(w) : 1,
          h > 0 ? output.y / static_cast<float>(h) : 1};
}

Vector2 SdlRenderer::WindowToScreen(Vector2 windowPoint) const {
  Vector2 s = OutputPerWindowUnit();
  return OutputToScreen({windowPoint.x * s.x, windowPoint.y * s.y});
}

Vector2 SdlRenderer::ScreenToWindow(Vector2 screen) const {
  Vector2 s = OutputPerWindowUnit();
  Vector2 output = ScreenToOutput(screen);
  return {output.x / s.x, output.y / s.y};
}

SDL_Texture* SdlRenderer::Canvas() {
  const int w = static_cast<int>(outputSize().x), h = static_cast<int>(outputSize().y);
  int canvasW = 0, canvasH = 0;
  if (canvas_ && SDL_QueryTexture(canvas_, nullptr, nullptr, &canvasW, &canvasH) == 0 &&
      canvasW == w && canvasH == h) {
    return canvas_;
  }
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ =
      SDL_RenderTargetSupported(renderer_)
          ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h)
          : nullptr;
  // Copying must replace the window's pixels, alpha included, not blend with them.
  if (canvas_) SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
  // A new texture holds no earlier frame, so the next PaintChanges must not rely on one.
  Invalidate();
  return canvas_;
}

void SdlRenderer::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Render) return;
  RefreshOutputSize();
  // Off screen, the surface keeps the last frame as the window's canvas does: only changes are
  // painted.
  if (!window_) {
    PaintChanges(*painter_);
    return;
  }
  SDL_Texture* canvas = Canvas();
  if (!canvas) {
    Paint(*painter_);
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_SetRenderTarget(renderer_, canvas);
  const bool changed = PaintChanges(*painter_);
  SDL_SetRenderTarget(renderer_, nullptr);
  // The window still shows this picture, so both the copy and the vsync wait are skipped.
  if (!changed) return;
  // SDL does not promise the back buffer's contents after a present, so the whole canvas is
  // copied, however small the change.
  SDL_RenderCopy(renderer_, canvas, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& path) {
  RefreshOutputSize();
  // Painted in full on the renderer's own output, because OnFrame leaves the canvas detached as
  // target.
  Paint(*painter_);
  // What was drawn on the window's output is no longer what its canvas holds.
  Invalidate();
  return painter_->SavePng(path);
}

}  // namespace keystride
