#include "platform/render/label.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/font_library.h"
#include "platform/render/ui_rect.h"

namespace keystride {

std::shared_ptr<Font> Label::EffectiveFont() const {
  return font ? font : engine().Service<FontLibrary>().referenceFont();
}

std::string Label::DisplayText() const {
  return key.empty() ? text : engine().Service<Localization>().Get(key);
}

int Label::PixelSize(float pixelsPerUnit) const {
  return static_cast<int>(
      std::lround(fontSize * pixelsPerUnit * std::abs(transform().lossyScale().y)));
}

float Label::TextWidth(std::string_view text, float pixelsPerUnit) const {
  const int pixelSize = PixelSize(pixelsPerUnit);
  if (pixelSize <= 0) return 0;
  const float unitsPerPixel = fontSize / static_cast<float>(pixelSize);
  return static_cast<float>(EffectiveFont()->Resolve().TextWidth(text, pixelSize)) * unitsPerPixel;
}

void Label::Paint(Painter& painter, const PaintState& state) {
  const std::string shown = DisplayText();
  if (shown.empty()) return;
  TextStyle style;
  style.pixelSize = PixelSize(state.scale);
  style.align = align;
  style.verticalAlign = verticalAlign;
  style.wrap = wrap;
  style.shrinkToFit = shrinkToFit;
  if (outlineWidth > 0 && fontSize > 0) {
    // As wide, for the text's size, as it is drawn; never thinner than a pixel.
    style.outlinePixels =
        std::max(1, static_cast<int>(std::lround(outlineWidth *
                                                 static_cast<float>(style.pixelSize) / fontSize)));
    style.outlineColor = outlineColor;
  }
  painter.DrawText(*EffectiveFont(), shown, style, state.ToPixels(rect().WorldRect()),
                   PaintColor(state));
}

}  // namespace keystride
