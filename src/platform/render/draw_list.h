#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/core/rect.h"
#include "platform/core/vector.h"
#include "platform/render/graphic.h"

namespace keystride {

class Camera;
class Canvas;
class Engine;
class GameObject;
class Renderer;

// One graphic as it is to be drawn: opacity and pointer flags inherited from canvas groups,
// and the clip of the masks above it, in pixels.
struct DrawItem {
  Graphic* graphic = nullptr;
  float alpha = 1;
  std::optional<Rect> clip;
  bool interactable = true;
  bool blocksRaycasts = true;
  // The outermost canvas group above that fades, and the opacity there: its graphics are
  // painted together on a layer laid on at that opacity.
  const void* fadingGroup = nullptr;
  float groupAlpha = 1;
};

// The graphics of one canvas in hierarchy order, with the mapping of its units to pixels.
struct CanvasLayer {
  Canvas* canvas = nullptr;
  PaintState state;
  std::vector<DrawItem> items;
};

// What the loaded scenes show, in drawing order: each camera (by depth) with its world
// graphics and the canvases drawn with it, then the canvases over everything. Built from the
// scene graph each time it is needed, so it never holds on to destroyed objects.
class DrawList {
 public:
  struct CameraPass {
    Camera* camera = nullptr;
    PaintState state;
    std::vector<DrawItem> world;
    std::vector<const CanvasLayer*> canvases;
  };

  void Build(Engine& engine, const Renderer& renderer);

  const std::vector<CameraPass>& passes() const { return passes_; }
  const std::vector<const CanvasLayer*>& overlays() const { return overlays_; }
  // Every canvas, the one drawn first first.
  std::vector<const CanvasLayer*> CanvasesInOrder() const;

 private:
  struct Context {
    CanvasLayer* layer = nullptr;
    Vector2 canvasOrigin;
    float alpha = 1;
    const void* fadingGroup = nullptr;
    float groupAlpha = 1;
    std::optional<Rect> clip;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  void Visit(GameObject& object, Context context);
  PaintState CanvasState(Vector2 canvasOrigin) const;

  Rect viewport_;
  std::deque<CanvasLayer> layers_;
  std::vector<Camera*> cameras_;
  std::vector<DrawItem> world_;
  std::vector<CameraPass> passes_;
  std::vector<const CanvasLayer*> overlays_;
};

}  // namespace keystride
