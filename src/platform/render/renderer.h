#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/rect.h"
#include "platform/core/vector.h"
#include "platform/render/frame_look.h"

namespace keystride {

class DrawList;
class Painter;

// Draws the loaded scenes. The screen is the view: the whole output, or on an output wider than
// the widest view's shape the largest centred part of that shape, with black bars at its sides.
// An output taller than that shape is the view whole. Screen positions are pixels of the view
// from its bottom-left corner.
class Renderer : public EngineService {
 public:
  Renderer(Engine& engine, Vector2 outputSize);
  // A null renderer of the reference canvas's size.
  static std::unique_ptr<Renderer> CreateDefault(Engine& engine);

  Vector2 screenSize() const { return {viewport_.width, viewport_.height}; }
  // The view within the output, in output pixels from the top-left corner.
  const Rect& viewport() const { return viewport_; }
  Vector2 outputSize() const { return outputSize_; }
  // The widest the view may be, width over height; 0 uses the whole output.
  void SetWidestAspect(float aspect);

  // An output pixel (from the top-left) as a screen position, and back.
  Vector2 OutputToScreen(Vector2 pixel) const;
  Vector2 ScreenToOutput(Vector2 screen) const;
  // A point in the window's own units (which may differ from pixels on dense displays).
  virtual Vector2 WindowToScreen(Vector2 windowPoint) const { return OutputToScreen(windowPoint); }
  virtual Vector2 ScreenToWindow(Vector2 screen) const { return ScreenToOutput(screen); }

  // Draws the scenes as they are now with the painter.
  void Paint(Painter& painter);
  // Draws what changed since the frame this drew last, over what that frame left on the
  // painter's target: false, drawing nothing, when the scenes look as they did. A still screen
  // costs no drawing; a small movement redraws only the pixels it touches.
  bool PaintChanges(Painter& painter);
  // The painter's target lost what was drawn (the window was exposed, reset or resized): the
  // next PaintChanges draws everything.
  void Invalidate() { drawn_ = false; }
  // Writes what the screen shows now as a PNG of the output's size.
  virtual bool SaveScreenshot(const std::filesystem::path& path) = 0;

 protected:
  void SetOutputSize(Vector2 size);
  Engine& engine() const { return engine_; }

 private:
  void UpdateViewport();
  // Within `area` only when it is given.
  void PaintList(Painter& painter, const DrawList& list, const Rect* area) const;

  Engine& engine_;
  Vector2 outputSize_;
  float widestAspect_ = 0;
  Rect viewport_;
  FrameLook shown_;
  FrameLook next_;
  bool drawn_ = false;
};

}  // namespace keystride
