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
#include "platform/render/text_layout.h"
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
  // The scale's sign is dropped, so a flipped label keeps a positive size. Size 48 at 0.5 pixels
  // per unit and scale 1 gives 24; a tiny product rounds to 0.
  return static_cast<int>(
      std::lround(fontSize * pixelsPerUnit * std::abs(transform().lossyScale().y)));
}

float Label::TextWidth(std::string_view text, float pixelsPerUnit) const {
  const int pixelSize = PixelSize(pixelsPerUnit);
  if (pixelSize <= 0) return 0;
  const float unitsPerPixel = fontSize / static_cast<float>(pixelSize);
  return LineWidth(text, pixelSize) * unitsPerPixel;
}

Vector2 Label::RectPixels(float pixelsPerUnit) const {
  const Rect world = rect().WorldRect();
  return {world.width * pixelsPerUnit, world.height * pixelsPerUnit};
}

std::string Label::FittedText(std::string shown, int pixelSize, float widthPixels) const {
  if (!ellipsis || wrap || pixelSize <= 0 || shown.find('\n') != std::string::npos) return shown;
  if (LineWidth(shown, pixelSize) <= widthPixels) return shown;
  static constexpr std::string_view kEllipsis = "\u2026";
  while (!shown.empty()) {
    // Back to the start of the last UTF-8 character, then past any spaces and commas it leaves.
    size_t cut = shown.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown.erase(cut);
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == ',')) shown.pop_back();
    const std::string candidate = shown + std::string(kEllipsis);
    if (LineWidth(candidate, pixelSize) <= widthPixels) {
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
  if (auto layout = LayOutRuns(shown, pixelSize, size)) return layout->pixelSize;
  return FittedPixelSize(PlainText(shown), pixelSize, size);
}

bool Label::IsClipped(float pixelsPerUnit) const {
  const int pixelSize = PixelSize(pixelsPerUnit);
  const Vector2 size = RectPixels(pixelsPerUnit);
  const std::string fitted = FittedText(DisplayText(), pixelSize, size.x);
  if (auto layout = LayOutRuns(fitted, pixelSize, size)) {
    return static_cast<float>(layout->lines.size()) * layout->lineHeight >
           size.y + kClipSlackPixels;
  }
  const std::string shown = PlainText(DisplayText());
  const int drawnSize = FittedPixelSize(PlainText(fitted), pixelSize, size);
  if (shown.empty() || drawnSize <= 0) return false;
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(size.x)) : 0;
  SDL_Surface* surface = EffectiveFont()->Resolve().Render(shown, drawnSize, wrapWidth, 0);
  if (!surface) return false;
  const bool tooTall = static_cast<float>(surface->h) > size.y + kClipSlackPixels;
  SDL_FreeSurface(surface);
  return tooTall;
}

std::vector<TextLine> Label::DrawnLines(float pixelsPerUnit) const {
  const int pixelSize = PixelSize(pixelsPerUnit);
  const Vector2 size = RectPixels(pixelsPerUnit);
  auto layout = LayOutRuns(FittedText(DisplayText(), pixelSize, size.x), pixelSize, size);
  return layout ? std::move(layout->lines) : std::vector<TextLine>{};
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
  hash.Add(&EffectiveFont()->Resolve());  // a swapped language font redraws the label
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
  if (auto layout = LayOutRuns(shown, pixelSize, {px.width, px.height})) {
    return PaintRuns(painter, state, *layout, style);
  }
  // Drawn at the size that fits rather than scaled down, so a shrunk text stays crisp.
  style.pixelSize = FittedPixelSize(shown, pixelSize, {px.width, px.height});
  painter.DrawText(*EffectiveFont(), shown, style, px, PaintColor(state));
}

bool Label::DrawnByRuns(std::string_view shown) const {
  if (RichText::HasTags(shown)) return true;
  // A CJK font draws Latin as half-width monospaced glyphs and lacks some symbols, and its
  // lines break by rules of their own: such a text is laid out here and drawn run by run.
  const Font* latin = LatinFont();
  return latin && (wrap || TextLayout::NeedsLatinFont(shown, EffectiveFont()->Resolve(), *latin));
}

std::optional<Label::RunLayout> Label::LayOutRuns(std::string_view shown, int pixelSize,
                                                  Vector2 sizePixels) const {
  if (shown.empty() || pixelSize <= 0 || !DrawnByRuns(shown)) return std::nullopt;
  const Font& drawing = EffectiveFont()->Resolve();
  const Font* latin = LatinFont();
  RunLayout layout{TextLayout::ScriptRuns(RichText::Lines(shown), drawing, latin), pixelSize, 0};
  auto lineHeight = [&](int size) {
    int height = drawing.LineHeight(size);
    for (const auto& line : layout.lines) {
      for (const TextRun& run : line) height = std::max(height, run.font->LineHeight(size));
    }
    return static_cast<float>(height);
  };
  if (wrap && latin) {
    // Like any wrapped text, it keeps its size and takes the lines it needs.
    layout.lines = TextLayout::Wrap(layout.lines, pixelSize, sizePixels.x);
  } else {
    // Lines break only where the text does; a text too big for the rect is drawn smaller to fit.
    float widest = 0;
    for (const auto& line : layout.lines) {
      widest = std::max(widest, TextLayout::LineWidth(line, pixelSize));
    }
    const auto count = static_cast<float>(layout.lines.size());
    const float tall = count * lineHeight(pixelSize);
    // A single line may reach past its rect's height, as a plain label's does.
    const float fit = std::min({1.0f, widest > 0 ? sizePixels.x / widest : 1.0f,
                                tall > 0 && count > 1 ? sizePixels.y / tall : 1.0f});
    if (fit < 1) layout.pixelSize = std::max(1, static_cast<int>(std::floor(pixelSize * fit)));
  }
  layout.lineHeight = lineHeight(layout.pixelSize);
  return layout;
}

// Line by line, run by run, each run in its colour and in the font of its script.
void Label::PaintRuns(Painter& painter, const PaintState& state, const RunLayout& layout,
                      TextStyle style) const {
  const Rect px = state.ToPixels(rect().WorldRect());
  style.pixelSize = layout.pixelSize;
  const float height = layout.lineHeight;
  const float tall = static_cast<float>(layout.lines.size()) * height;
  float y = px.y;
  if (verticalAlign == VerticalAlign::Middle) y += (px.height - tall) / 2;
  if (verticalAlign == VerticalAlign::Bottom) y += px.height - tall;
  const Color base = PaintColor(state);
  style.align = TextAlign::Left;
  style.verticalAlign = VerticalAlign::Middle;  // fonts of two scripts share the line's middle
  style.wrap = false;
  style.shrinkToFit = false;
  for (const TextLine& line : layout.lines) {
    const float lineWidth = TextLayout::LineWidth(line, style.pixelSize);
    float x = px.x;
    if (align == TextAlign::Center) x += (px.width - lineWidth) / 2;
    if (align == TextAlign::Right) x += px.width - lineWidth;
    for (const TextRun& run : line) {
      const auto width = static_cast<float>(run.font->TextWidth(run.text, style.pixelSize));
      const Color color = run.color ? run.color->WithAlpha(run.color->a * base.a) : base;
      painter.DrawText(*run.font, run.text, style, {x, y, width, height}, color);
      x += width;
    }
    y += height;
  }
}

float Label::LineWidth(std::string_view text, int pixelSize) const {
  const Font& drawing = EffectiveFont()->Resolve();
  const Font* latin = LatinFont();
  if (!latin) return static_cast<float>(drawing.TextWidth(text, pixelSize));
  const auto lines =
      TextLayout::ScriptRuns({{RichRun{std::string(text), std::nullopt}}}, drawing, latin);
  return TextLayout::LineWidth(lines.front(), pixelSize);
}

const Font* Label::LatinFont() const {
  // Only texts in the game's own font change script; an icon font draws all it is given.
  if (font && font != engine().Service<FontLibrary>().referenceFont()) return nullptr;
  const auto latin = engine().Service<FontLibrary>().Load(FontLibrary::kDefaultFont);
  return latin && latin.get() != &EffectiveFont()->Resolve() ? latin.get() : nullptr;
}

}  // namespace keystride
