/*
 * Turns the scenes' draw list into painter calls and keeps the view's place within the output. A
 * full paint and a paint of changes share one routine, told apart by the area it is limited to.
 * The change path compares the look of the present frame with the one it last showed; setting the
 * output size or widest aspect drops that comparison, so the next frame is drawn whole.
 */
#include "platform/render/renderer.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/null_renderer.h"
#include "platform/render/painter.h"

namespace keystride {
namespace {

// Rectangles that merely share an edge do not overlap, as no pixel belongs to both.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Within `area` only those whose painting reaches into it. The graphics of a fading group are
// painted unfaded on a layer of their own, laid on at the group's opacity, so that a text over
// its card does not show the card through it as both fade.
void PaintItems(Painter& painter, const std::vector<DrawItem>& items, const PaintState& base,
                const Rect* area) {
  for (size_t i = 0; i < items.size();) {
    const void* group = items[i].fadingGroup;
    const float groupAlpha = group ? items[i].groupAlpha : 1;
    size_t end = i + 1;
    while (group && end < items.size() && items[end].fadingGroup == group) ++end;
    // A lone graphic fades the same on a layer or not: it is spared the layer's cost.
    const bool layered = group && end - i > 1;
    if (groupAlpha > 0) {
      if (layered) painter.BeginLayer();
      for (size_t k = i; k < end; ++k) {
        const DrawItem& item = items[k];
        PaintState state = base;
        // The layer applies the group's opacity at its end, so it is divided out here: an item at
        // 0.4 in a group at 0.5 is painted at 0.8, and the layer brings it back to 0.4. The check
        // on groupAlpha above keeps the divisor from being zero.
        state.alpha *= layered ? item.alpha / groupAlpha : item.alpha;
        if (area && !Overlaps(*area, item.graphic->PaintBounds(state))) continue;
        if (item.clip) painter.PushClip(*item.clip);
        item.graphic->Paint(painter, state);
        if (item.clip) painter.PopClip();
      }
      if (layered) painter.EndLayer(groupAlpha);
    }
    i = end;
  }
}

}  // namespace

Renderer::Renderer(Engine& engine, Vector2 outputSize) : engine_(engine) {
  SetOutputSize(outputSize);
}

std::unique_ptr<Renderer> Renderer::CreateDefault(Engine& engine) {
  return std::make_unique<NullRenderer>(engine, 1080, 1920);
}

void Renderer::SetWidestAspect(float aspect) {
  widestAspect_ = aspect;
  UpdateViewport();
}

void Renderer::SetOutputSize(Vector2 size) {
  outputSize_ = size;
  UpdateViewport();
}

void Renderer::UpdateViewport() {
  drawn_ = false;
  viewport_ = {0, 0, outputSize_.x, outputSize_.y};
  if (widestAspect_ <= 0 || outputSize_.y <= 0) return;
  // An output of 2000 by 1000 with a widest aspect of 1.5 gets a view 1500 wide, starting at 250.
  if (outputSize_.x / outputSize_.y > widestAspect_) {
    viewport_.width = std::round(outputSize_.y * widestAspect_);
    viewport_.x = std::floor((outputSize_.x - viewport_.width) / 2);
  }
}

// The vertical axis is turned over: in a view 1000 high, output y 0 becomes screen y 1000.
Vector2 Renderer::OutputToScreen(Vector2 pixel) const {
  return {pixel.x - viewport_.x, viewport_.yMax() - pixel.y};
}

Vector2 Renderer::ScreenToOutput(Vector2 screen) const {
  return {viewport_.x + screen.x, viewport_.yMax() - screen.y};
}

void Renderer::Paint(Painter& painter) {
  DrawList list;
  list.Build(engine_, *this);
  PaintList(painter, list, nullptr);
}

bool Renderer::PaintChanges(Painter& painter) {
  DrawList list;
  list.Build(engine_, *this);
  next_.Build(list, viewport_);
  if (!drawn_) {
    PaintList(painter, list, nullptr);
  } else {
    const Rect changed = next_.ChangedSince(shown_);
    // Leaving before the swap keeps the last painted look as the one to compare with, since the
    // target was not touched.
    if (changed.width <= 0 || changed.height <= 0) return false;
    PaintList(painter, list, &changed);
  }
  std::swap(shown_, next_);
  drawn_ = true;
  return true;
}

void Renderer::PaintList(Painter& painter, const DrawList& list, const Rect* area) const {
  painter.BeginFrame();
  if (area) {
    painter.PushClip(*area);
    // Translucent graphics would otherwise blend with the old pixels still on the target.
    painter.FillRect(*area, Color::Black());
  } else {
    painter.Clear(Color::Black());
  }
  painter.PushClip(viewport_);
  for (const DrawList::CameraPass& pass : list.passes()) {
    if (pass.camera->clearFlags == CameraClear::SolidColor) {
      // Full opacity hides whatever earlier passes left in the view.
      painter.FillRect(viewport_, pass.camera->backgroundColor.WithAlpha(1));
    }
    PaintItems(painter, pass.world, pass.state, area);
    for (const CanvasLayer* layer : pass.canvases) {
      PaintItems(painter, layer->items, layer->state, area);
    }
  }
  for (const CanvasLayer* layer : list.overlays()) {
    PaintItems(painter, layer->items, layer->state, area);
  }
  painter.PopClip();
  if (area) painter.PopClip();
}

}  // namespace keystride
