#include "platform/render/label.h"

#include <algorithm>
#include <cmath>

#include <SDL_surface.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/font_library.h"
#include "platform/render/look_hash.h"
#include "platform/render/rich_text.h"
#include "platform/render/ui_rect.h"

namespace keystride {
namespace {

// Accents and descenders may reach a little past a rect that is just the text's size.
constexpr float kClipSlackPixels = 4;

// The text without its colour tags, as it shows.
std::string PlainText(const std::string& text) {
  if (!RichText::HasTags(text)) return text;
  std::string plain;
  for (const auto& line : RichText::Lines(text)) {
    if (!plain.empty()) plain += '\n';
    for (const RichRun& run : line) plain += run.text;
  }
  return plain;
}

}  // namespace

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

Vector2 Label::RectPixels(float pixelsPerUnit) const {
  const Rect world = rect().WorldRect();
  return {world.width * pixelsPerUnit, world.height * pixelsPerUnit};
}

std::string Label::FittedText(std::string shown, int pixelSize, float widthPixels) const {
  if (!ellipsis || wrap || pixelSize <= 0 || shown.find('\n') != std::string::npos) return shown;
  const Font& drawing = EffectiveFont()->Resolve();
  if (static_cast<float>(drawing.TextWidth(shown, pixelSize)) <= widthPixels) return shown;
  static constexpr std::string_view kEllipsis = "\u2026";
  while (!shown.empty()) {
    // Back to the start of the last UTF-8 character, then past any spaces and commas it leaves.
    size_t cut = shown.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown.erase(cut);
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == ',')) shown.pop_back();
    const std::string candidate = shown + std::string(kEllipsis);
    if (static_cast<float>(drawing.TextWidth(candidate, pixelSize)) <= widthPixels) {
      return candidate;
    }
  }
  return std::string(kEllipsis);
}

int Label::FittedPixelSize(std::string_view shown, int pixelSize, Vector2 sizePixels) const {
  if (!shrinkToFit || wrap || pixelSize <= 0 || sizePixels.x <= 0) return pixelSize;
  const int width = EffectiveFont()->Resolve().TextWidth(shown, pixelSize);
  if (static_cast<float>(width) <= sizePixels.x) return pixelSize;
  return std::max(1, static_cast<int>(std::floor(static_cast<float>(pixelSize) * sizePixels.x /
                                                 static_cast<float>(width))));
}

int Label::DrawnPixelSize(float pixelsPerUnit) const {
  const int pixelSize = PixelSize(pixelsPerUnit);
  const Vector2 size = RectPixels(pixelsPerUnit);
  const std::string shown = FittedText(DisplayText(), pixelSize, size.x);
  return FittedPixelSize(PlainText(shown), pixelSize, size);
}

bool Label::IsClipped(float pixelsPerUnit) const {
  const int pixelSize = DrawnPixelSize(pixelsPerUnit);
  const std::string shown = PlainText(DisplayText());
  if (shown.empty() || pixelSize <= 0) return false;
  const Font& drawing = EffectiveFont()->Resolve();
  const Vector2 size = RectPixels(pixelsPerUnit);
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(size.x)) : 0;
  SDL_Surface* surface = drawing.Render(shown, pixelSize, wrapWidth, 0);
  if (!surface) return false;
  const bool tooTall = static_cast<float>(surface->h) > size.y + kClipSlackPixels;
  SDL_FreeSurface(surface);
  return tooTall;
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
  hash.Add(ellipsis);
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
  const Rect px = state.ToPixels(rect().WorldRect());
  const int pixelSize = PixelSize(state.scale);
  const std::string shown = FittedText(DisplayText(), pixelSize, px.width);
  if (shown.empty()) return;
  TextStyle style;
  style.pixelSize = pixelSize;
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
  // Drawn at the size that fits rather than scaled down, so a shrunk text stays crisp.
  style.pixelSize = FittedPixelSize(shown, pixelSize, {px.width, px.height});
  painter.DrawText(*EffectiveFont(), shown, style, px, PaintColor(state));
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
