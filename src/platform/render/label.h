#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/graphic.h"
#include "platform/render/painter.h"
#include "platform/render/text_layout.h"

namespace keystride {

class Font;

// A text in its rect. Sizes are in the units of the label's space. With a localisation `key`
// the label shows that key's text in the current language instead of `text`. Colour tags
// ("<color=#FF6347>…</color>", see RichText) draw their stretch in that colour.
class Label : public Graphic {
 public:
  Label() { raycastTarget = false; }
  explicit Label(std::string text, float fontSize = 48) : Label() {
    this->text = std::move(text);
    this->fontSize = fontSize;
  }

  void Paint(Painter& painter, const PaintState& state) override;
  void AddLook(LookHash& hash) const override;
  // Glyphs may reach past the rect: an unwrapped line, an outline, accents above the line.
  Rect PaintBounds(const PaintState& state) const override;
  // The font that draws the label: its own, else the reference font.
  std::shared_ptr<Font> EffectiveFont() const;
  std::string DisplayText() const;
  // How wide a line of text is drawn (each run in the font of its script) in the label's own
  // units, measured at the pixel size it is drawn at when its space has `pixelsPerUnit` (1 for a
  // canvas on the reference screen).
  float TextWidth(std::string_view text, float pixelsPerUnit) const;
  // The pixel size the text is drawn at when its space has `pixelsPerUnit`, after shrinking to
  // fit; and whether its lines are taller than its rect, so that part of them is cut off.
  int DrawnPixelSize(float pixelsPerUnit) const;
  bool IsClipped(float pixelsPerUnit) const;
  // The lines as drawn run by run, each run in its font and colour: a text with colour tags, and
  // one in a CJK font (its Latin runs in the Latin font, its lines broken here). Empty for a text
  // its font lays out on its own.
  std::vector<TextLine> DrawnLines(float pixelsPerUnit) const;

  std::string text;
  std::string key;
  float fontSize = 48;
  TextAlign align = TextAlign::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  bool wrap = true;
  bool shrinkToFit = false;  // without wrapping, a long text is drawn smaller to fit its rect
  // Without wrapping, a line too long for its rect is cut and ends with "…" (before shrinking).
  bool ellipsis = false;
  // An outline of this width (label units) around the glyphs keeps the text legible on any
  // background; 0 draws none.
  float outlineWidth = 0;
  Color outlineColor = Color::Black();
  std::shared_ptr<Font> font;

 private:
  int PixelSize(float pixelsPerUnit) const;
  // The text as drawn: cut to its rect with "…" when `ellipsis` asks for it.
  std::string FittedText(std::string shown, int pixelSize, float widthPixels) const;
  int FittedPixelSize(std::string_view shown, int pixelSize, Vector2 sizePixels) const;
  Vector2 RectPixels(float pixelsPerUnit) const;
  // The font for the Latin stretches of a text whose font is of another script; null when the
  // label's font draws them itself.
  const Font* LatinFont() const;
  // How wide the line is drawn, each run in the font of its script.
  float LineWidth(std::string_view text, int pixelSize) const;

  struct RunLayout {
    std::vector<TextLine> lines;
    int pixelSize = 0;
    float lineHeight = 0;
  };
  bool DrawnByRuns(std::string_view shown) const;
  // Nothing when the text is not drawn run by run.
  std::optional<RunLayout> LayOutRuns(std::string_view shown, int pixelSize,
                                      Vector2 sizePixels) const;
  void PaintRuns(Painter& painter, const PaintState& state, const RunLayout& layout,
                 TextStyle style) const;
};

}  // namespace keystride
