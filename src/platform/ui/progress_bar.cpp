/*
 * Paints a rounded track and over it the same shape in the fill colour, clipped to the filled
 * share.
 */
#include "platform/ui/progress_bar.h"

#include <algorithm>

#include "platform/render/look_hash.h"
#include "platform/render/painter.h"
#include "platform/render/ui_rect.h"

namespace keystride {

void ProgressBar::Paint(Painter& painter, const PaintState& state) {
  const Rect px = state.ToPixels(rect().WorldRect());
  const float radius = cornerRadius * state.scale;
  painter.FillRounded(px, radius, PaintColor(state));
  const float fill = std::clamp(value, 0.0f, 1.0f);
  if (fill <= 0) return;
  // The clip cuts a full-width shape, so the corners keep their form: a 200 pixel bar at 0.25
  // shows its left 50 pixels.
  painter.PushClip({px.x, px.y, px.width * fill, px.height});
  painter.FillRounded(px, radius, fillColor.WithAlpha(fillColor.a * state.alpha));
  painter.PopClip();
}

void ProgressBar::AddLook(LookHash& hash) const {
  hash.Add(value);
  hash.Add(fillColor);
  hash.Add(cornerRadius);
}

}  // namespace keystride
