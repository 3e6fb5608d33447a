#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/rich_text.h"

namespace keystride {

class Font;

// A stretch of a line in one colour and one font.
struct TextRun {
  std::string text;
  std::optional<Color> color;
  const Font* font = nullptr;
};
using TextLine = std::vector<TextRun>;

// Lines of text in runs of the font of their script, broken to a width the way Japanese and
// Korean are set: before and after any kana or ideograph, at spaces in Latin and Korean text (a
// word stays whole), never with closing punctuation or a small kana at the start of a line nor
// an opening bracket at its end (the character before moves down with it).
class TextLayout {
 public:
  // The next UTF-8 character of `text` from `at`, moving `at` past it.
  static char32_t NextCharacter(std::string_view text, size_t& at);

  // Whether `c` is drawn in `latin` rather than `drawing`: Latin text, which a CJK font draws as
  // half-width monospaced glyphs, and any character the language's font has no glyph for (a
  // symbol would show as a box) that the Latin font has.
  static bool DrawnInLatin(char32_t c, const Font& drawing, const Font& latin);
  // Whether the text holds Latin letters or digits, or a character only the Latin font draws.
  static bool NeedsLatinFont(std::string_view text, const Font& drawing, const Font& latin);
  // Each run cut where the font changes: the characters `DrawnInLatin` picks in `latin` (when
  // there is one), the rest in `drawing`.
  static std::vector<TextLine> ScriptRuns(const std::vector<std::vector<RichRun>>& lines,
                                          const Font& drawing, const Font* latin);

  // Whether a line may end between `before` and `after`.
  static bool MayBreakBetween(char32_t before, char32_t after);
  // Each line broken into lines no wider than `width` pixels at `pixelSize`, every run measured
  // in its own font; the spaces where a line breaks are dropped. A piece that cannot break and
  // is wider than a line on its own is cut between characters.
  static std::vector<TextLine> Wrap(const std::vector<TextLine>& lines, int pixelSize, float width);
  // The width of a line in pixels, each run in its font.
  static float LineWidth(const TextLine& line, int pixelSize);
};

}  // namespace keystride
