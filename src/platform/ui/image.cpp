/*
 * Draws a sprite into its object's pixel rect, showing only the filled share, and feeds the values
 * this drawing depends on into a look hash. A straight fill draws the whole sprite through a clip,
 * so the picture is cut rather than squeezed; a radial fill leaves early as a pie.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/render/look_hash.h"
#include "platform/render/painter.h"
#include "platform/render/ui_rect.h"

namespace keystride {

void Image::Paint(Painter& painter, const PaintState& state) {
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0) return;
  const Rect px = state.ToPixels(rect().WorldRect());
  const Color c = PaintColor(state);
  if (fillMethod == FillMethod::Radial) return painter.FillPie(px, fill, c);
  if (fill < 1) {
    Rect part = px;
    if (fillMethod == FillMethod::Horizontal) {
      part.width *= fill;
    } else {
      // Pixel y grows downwards, so the part is moved to end at the bottom edge: a rect at y 100,
      // 80 high and a quarter full, gives a clip at y 160, 20 high.
      part.height *= fill;
      part.y = px.yMax() - part.height;
    }
    painter.PushClip(part);
  }
  switch (sprite.kind) {
    case Sprite::Kind::Solid:
      painter.FillRect(px, c);
      break;
    case Sprite::Kind::Gradient:
      painter.FillGradient(px, c, sprite.bottom.WithAlpha(sprite.bottom.a * state.alpha));
      break;
    case Sprite::Kind::Rounded: {
      // The corners grow with the object, so a scaled circle stays a circle.
      const Vector3 scale = transform().lossyScale();
      // The smaller axis decides, and a mirrored object's negative scale counts by its size: scale
      // (-2, 3) doubles the radius.
      const float grown = std::min(std::abs(scale.x), std::abs(scale.y));
      painter.FillRounded(px, sprite.cornerRadius * state.scale * grown, c);
      break;
    }
    case Sprite::Kind::Round:
      painter.FillRound(px, sprite.round, c);
      break;
    case Sprite::Kind::Picture:
      if (sprite.texture) painter.DrawTexture(*sprite.texture, {0, 0, 1, 1}, px, c);
      break;
  }
  // Matches the push above; the radial case has returned before either.
  if (fill < 1) painter.PopClip();
}

void Image::AddLook(LookHash& hash) const {
  hash.Add(static_cast<int>(sprite.kind));
  hash.Add(sprite.bottom);
  hash.Add(sprite.cornerRadius);
  hash.Add(sprite.texture.get());
  hash.Add(sprite.round.hole);
  hash.Add(sprite.round.softness);
  hash.Add(fillAmount);
  hash.Add(static_cast<int>(fillMethod));
  // Rounded corners grow with the object's scale.
  hash.Add(transform().lossyScale().xy());
}

}  // namespace keystride
