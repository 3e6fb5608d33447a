#pragma once

#include <memory>
#include <string>

#include "platform/render/renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace keystride {

class SdlPainter;

struct WindowOptions {
  std::string title = "Keystride";
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool resizable = true;
};

// Draws with SDL's renderer: into a window, or off-screen with the software renderer
// (benchmarks, every frame in full). A window's frames are drawn on a texture of the output's
// size that keeps what was drawn, and shown only when something changed.
class SdlRenderer : public Renderer {
 public:
  // Nothing, with the reason in `error`, when no window can be opened. Only a display that
  // shows the window will do, never one of SDL's invisible drivers.
  static std::unique_ptr<SdlRenderer> OpenWindow(Engine& engine, const WindowOptions& options,
                                                 std::string* error = nullptr);
  static std::unique_ptr<SdlRenderer> Offscreen(Engine& engine, int width, int height);
  ~SdlRenderer() override;

  Vector2 WindowToScreen(Vector2 windowPoint) const override;
  Vector2 ScreenToWindow(Vector2 screen) const override;
  bool SaveScreenshot(const std::filesystem::path& path) override;
  void OnFrame(FramePhase phase) override;
  SDL_Window* window() const { return window_; }

 private:
  SdlRenderer(Engine& engine, SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer);
  // Starts SDL's video on the first driver that reaches a display.
  static bool StartDisplay();
  void RefreshOutputSize();
  // The window's drawing texture, made again when the output's size changes; null when the
  // renderer cannot draw on textures (each frame is then drawn whole).
  SDL_Texture* Canvas();
  // Output pixels per unit of the window's own size on each axis.
  Vector2 OutputPerWindowUnit() const;

  SDL_Window* window_;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  SDL_Texture* canvas_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
};

}  // namespace keystride
