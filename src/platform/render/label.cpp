#include "platform/render/label.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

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

// A stretch of a line in one colour and one font.
struct FontRun {
  std::string text;
  std::optional<Color> color;
  const Font* font = nullptr;
};

// Latin letters, digits and punctuation, which a CJK font draws as half-width monospaced glyphs.
bool IsLatin(char32_t c) {
  return c < 0x250 || (c >= 0x1E00 && c <= 0x1EFF) || (c >= 0x2000 && c <= 0x206F);
}

// The next UTF-8 character of `text` from `at`, moving `at` past it.
char32_t NextCharacter(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 0; k < extra && at < text.size(); ++k) {
    c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return c;
}

// Whether `c` is drawn in `latin` rather than `drawing`: Latin text, and any character the
// language's font has no glyph for (a symbol would show as a box) that the Latin font has.
bool DrawnInLatin(char32_t c, const Font& drawing, const Font& latin) {
  return IsLatin(c) || (!drawing.HasGlyph(c) && latin.HasGlyph(c));
}

// Each run cut where the font changes: the characters `DrawnInLatin` picks in `latin`, the rest
// in `drawing`.
std::vector<std::vector<FontRun>> ScriptRuns(const std::vector<std::vector<RichRun>>& lines,
                                             const Font& drawing, const Font* latin) {
  std::vector<std::vector<FontRun>> result;
  for (const auto& line : lines) {
    auto& out = result.emplace_back();
    for (const RichRun& run : line) {
      size_t at = 0;
      while (at < run.text.size()) {
        const size_t from = at;
        const char32_t c = NextCharacter(run.text, at);
        const Font* font = latin && DrawnInLatin(c, drawing, *latin) ? latin : &drawing;
        if (out.empty() || out.back().font != font || out.back().color != run.color) {
          out.push_back({"", run.color, font});
        }
        out.back().text.append(run.text, from, at - from);
      }
    }
  }
  return result;
}

// Whether the text holds Latin letters or digits, or a character only the Latin font draws.
bool NeedsLatinFont(std::string_view text, const Font& drawing, const Font& latin) {
  for (size_t at = 0; at < text.size();) {
    const char32_t c = NextCharacter(text, at);
    if (c < 0x80 ? std::isalnum(static_cast<int>(c)) != 0 : DrawnInLatin(c, drawing, latin)) {
      return true;
    }
  }
  return false;
}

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
  // A CJK font draws Latin as half-width monospaced glyphs and lacks some symbols: a line that
  // holds any is drawn run by run, those in the Latin font.
  const bool oneLine =
      !wrap ||
      (shown.find('\n') == std::string::npos &&
       static_cast<float>(EffectiveFont()->Resolve().TextWidth(shown, pixelSize)) <= px.width);
  const Font* latin = LatinFont();
  if (RichText::HasTags(shown) ||
      (oneLine && latin && NeedsLatinFont(shown, EffectiveFont()->Resolve(), *latin))) {
    return PaintRich(painter, state, shown, style);
  }
  // Drawn at the size that fits rather than scaled down, so a shrunk text stays crisp.
  style.pixelSize = FittedPixelSize(shown, pixelSize, {px.width, px.height});
  painter.DrawText(*EffectiveFont(), shown, style, px, PaintColor(state));
}

// Line by line, run by run, each run in its colour and in the font of its script. Rich lines
// break only where the text does; a text too big for the rect is drawn smaller to fit.
void Label::PaintRich(Painter& painter, const PaintState& state, std::string_view shown,
                      TextStyle style) const {
  const Font& drawing = EffectiveFont()->Resolve();
  const Rect px = state.ToPixels(rect().WorldRect());
  const auto lines = ScriptRuns(RichText::Lines(shown), drawing, LatinFont());
  auto lineHeight = [&](int pixelSize) {
    int height = drawing.LineHeight(pixelSize);
    for (const auto& line : lines) {
      for (const FontRun& run : line) height = std::max(height, run.font->LineHeight(pixelSize));
    }
    return static_cast<float>(height);
  };
  auto measure = [&](int pixelSize, std::vector<float>& widths) {
    widths.clear();
    float widest = 0;
    for (const auto& line : lines) {
      float width = 0;
      for (const FontRun& run : line) {
        width += static_cast<float>(run.font->TextWidth(run.text, pixelSize));
      }
      widths.push_back(width);
      widest = std::max(widest, width);
    }
    return widest;
  };
  std::vector<float> widths;
  const float widest = measure(style.pixelSize, widths);
  const auto count = static_cast<float>(lines.size());
  const float tall = count * lineHeight(style.pixelSize);
  // A single line may reach past its rect's height, as a plain label's does.
  const float fit = std::min({1.0f, widest > 0 ? px.width / widest : 1.0f,
                              tall > 0 && count > 1 ? px.height / tall : 1.0f});
  if (fit < 1) {
    style.pixelSize = std::max(1, static_cast<int>(std::floor(style.pixelSize * fit)));
    measure(style.pixelSize, widths);
  }
  const float height = lineHeight(style.pixelSize);
  float y = px.y;
  if (verticalAlign == VerticalAlign::Middle) y += (px.height - count * height) / 2;
  if (verticalAlign == VerticalAlign::Bottom) y += px.height - count * height;
  const Color base = PaintColor(state);
  TextStyle runStyle = style;
  runStyle.align = TextAlign::Left;
  runStyle.verticalAlign = VerticalAlign::Middle;  // fonts of two scripts share the line's middle
  runStyle.wrap = false;
  runStyle.shrinkToFit = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    float x = px.x;
    if (align == TextAlign::Center) x += (px.width - widths[i]) / 2;
    if (align == TextAlign::Right) x += px.width - widths[i];
    for (const FontRun& run : lines[i]) {
      const auto width = static_cast<float>(run.font->TextWidth(run.text, style.pixelSize));
      const Color color = run.color ? run.color->WithAlpha(run.color->a * base.a) : base;
      painter.DrawText(*run.font, run.text, runStyle, {x, y, width, height}, color);
      x += width;
    }
    y += height;
  }
}

const Font* Label::LatinFont() const {
  // Only texts in the game's own font change script; an icon font draws all it is given.
  if (font && font != engine().Service<FontLibrary>().referenceFont()) return nullptr;
  const auto latin = engine().Service<FontLibrary>().Load(FontLibrary::kDefaultFont);
  return latin && latin.get() != &EffectiveFont()->Resolve() ? latin.get() : nullptr;
}

}  // namespace keystride
