#include "platform/render/label.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/font_library.h"
#include "platform/render/look_hash.h"
#include "platform/render/rich_text.h"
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

void Label::AddLook(LookHash& hash) const {
  if (key.empty()) {
    hash.Add(text);
  } else {
    hash.Add(DisplayText());
  }
  hash.Add(fontSize);
  hash.Add(static_cast<int>(align));
  hash.Add(static_cast<int>(verticalAlign));
  hash.Add(wrap);
  hash.Add(shrinkToFit);
  hash.Add(outlineWidth);
  hash.Add(outlineColor);
  hash.Add(EffectiveFont().get());
  hash.Add(transform().lossyScale().y);
}

Rect Label::PaintBounds(const PaintState& state) const {
  const Rect px = Graphic::PaintBounds(state);
  const float reach =
      (fontSize + outlineWidth) * state.scale * std::abs(transform().lossyScale().y);
  return {px.x - px.width - reach, px.y - reach, 3 * px.width + 2 * reach, px.height + 2 * reach};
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
  if (RichText::HasTags(shown)) return PaintRich(painter, state, shown, style);
  painter.DrawText(*EffectiveFont(), shown, style, state.ToPixels(rect().WorldRect()),
                   PaintColor(state));
}

// Line by line, run by run, each run in its colour. Rich lines break only where the text does;
// a text too big for the rect is drawn smaller to fit.
void Label::PaintRich(Painter& painter, const PaintState& state, std::string_view shown,
                      TextStyle style) const {
  const Font& drawing = EffectiveFont()->Resolve();
  const Rect px = state.ToPixels(rect().WorldRect());
  const auto lines = RichText::Lines(shown);
  auto measure = [&](int pixelSize, std::vector<float>& widths) {
    widths.clear();
    float widest = 0;
    for (const auto& line : lines) {
      float width = 0;
      for (const RichRun& run : line) {
        width += static_cast<float>(drawing.TextWidth(run.text, pixelSize));
      }
      widths.push_back(width);
      widest = std::max(widest, width);
    }
    return widest;
  };
  std::vector<float> widths;
  const float widest = measure(style.pixelSize, widths);
  const auto count = static_cast<float>(lines.size());
  const float tall = count * static_cast<float>(drawing.LineHeight(style.pixelSize));
  const float fit =
      std::min({1.0f, widest > 0 ? px.width / widest : 1.0f, tall > 0 ? px.height / tall : 1.0f});
  if (fit < 1) {
    style.pixelSize = std::max(1, static_cast<int>(std::floor(style.pixelSize * fit)));
    measure(style.pixelSize, widths);
  }
  const auto lineHeight = static_cast<float>(drawing.LineHeight(style.pixelSize));
  float y = px.y;
  if (verticalAlign == VerticalAlign::Middle) y += (px.height - count * lineHeight) / 2;
  if (verticalAlign == VerticalAlign::Bottom) y += px.height - count * lineHeight;
  const Color base = PaintColor(state);
  TextStyle runStyle = style;
  runStyle.align = TextAlign::Left;
  runStyle.verticalAlign = VerticalAlign::Top;
  runStyle.wrap = false;
  runStyle.shrinkToFit = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    float x = px.x;
    if (align == TextAlign::Center) x += (px.width - widths[i]) / 2;
    if (align == TextAlign::Right) x += px.width - widths[i];
    for (const RichRun& run : lines[i]) {
      const auto width = static_cast<float>(drawing.TextWidth(run.text, style.pixelSize));
      const Color color = run.color ? run.color->WithAlpha(run.color->a * base.a) : base;
      painter.DrawText(drawing, run.text, runStyle, {x, y, width, lineHeight}, color);
      x += width;
    }
    y += lineHeight;
  }
}

}  // namespace keystride
