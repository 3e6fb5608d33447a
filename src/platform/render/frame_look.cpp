/*
 * Build flattens a draw list into one vector of look hashes and pixel bounds, camera passes first
 * and overlays last, and ChangedSince compares two such vectors index by index. The index stands
 * for the drawing order, so entries match only at the same place. ChangedSince compares graphic
 * pointers without following them, so the older look may outlive its graphics.
 */
#include "platform/render/frame_look.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/look_hash.h"
#include "platform/render/ui_rect.h"

namespace keystride {
namespace {

bool IsEmpty(const Rect& r) {
  return r.width <= 0 || r.height <= 0;
}

// An empty rect adds nothing, so ChangedSince can start from one without its position stretching
// the result.
Rect Union(const Rect& a, const Rect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return {left, top, std::max(a.xMax(), b.xMax()) - left, std::max(a.yMax(), b.yMax()) - top};
}

// To whole pixels, grown by one for the smoothing of edges.
Rect CoveredPixels(const Rect& r) {
  // Without this, growing would turn a fully clipped graphic into a small non-empty area.
  if (IsEmpty(r)) return {};
  const float left = std::floor(r.x) - 1, top = std::floor(r.y) - 1;
  return {left, top, std::ceil(r.xMax()) + 1 - left, std::ceil(r.yMax()) + 1 - top};
}

// Rounds the edges, not the size: x 0.4 with width 1.2 ends at 1.6, giving 0 to 2.
Rect Rounded(const Rect& r) {
  const float left = std::round(r.x), top = std::round(r.y);
  return {left, top, std::round(r.xMax()) - left, std::round(r.yMax()) - top};
}

}  // namespace

void FrameLook::Build(const DrawList& list, const Rect& viewport) {
  viewport_ = viewport;
  items_.clear();
  LookHash backdrop;
  for (const DrawList::CameraPass& pass : list.passes()) {
    backdrop.Add(pass.camera->clearFlags == CameraClear::SolidColor);
    backdrop.Add(pass.camera->backgroundColor);
    AddItems(pass.world, pass.state);
    for (const CanvasLayer* layer : pass.canvases) AddItems(layer->items, layer->state);
  }
  for (const CanvasLayer* layer : list.overlays()) AddItems(layer->items, layer->state);
  backdrop_ = backdrop.value();
}

void FrameLook::AddItems(const std::vector<DrawItem>& items, const PaintState& state) {
  for (const DrawItem& item : items) {
    PaintState painted = state;
    painted.alpha *= item.alpha;
    LookHash hash;
    hash.Add(item.graphic->color);
    hash.Add(painted.alpha);
    hash.Add(painted.scale);
    // Hashed before clipping, so movement under a mask counts even when the clipped bounds stay
    // equal.
    hash.Add(Rounded(painted.ToPixels(item.graphic->rect().WorldRect())));
    Rect bounds = item.graphic->PaintBounds(painted).Intersect(viewport_);
    if (item.clip) {
      hash.Add(Rounded(*item.clip));
      bounds = bounds.Intersect(*item.clip);
    }
    item.graphic->AddLook(hash);
    items_.push_back({item.graphic, hash.value(), CoveredPixels(bounds)});
  }
}

Rect FrameLook::ChangedSince(const FrameLook& before) const {
  if (viewport_ != before.viewport_ || backdrop_ != before.backdrop_ ||
      items_.size() != before.items_.size()) {
    return viewport_;
  }
  Rect changed;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& now = items_[i];
    const Item& then = before.items_[i];
    if (now.graphic != then.graphic) return viewport_;
    if (now.look == then.look && now.bounds == then.bounds) continue;
    changed = Union(changed, Union(now.bounds, then.bounds));
  }
  // The margin added by CoveredPixels can reach past the viewport, so it is cut again here.
  return IsEmpty(changed) ? Rect{} : changed.Intersect(viewport_);
}

}  // namespace keystride
