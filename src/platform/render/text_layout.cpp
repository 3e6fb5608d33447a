#include "platform/render/text_layout.h"

#include <cctype>

#include "platform/render/font.h"

namespace keystride {
namespace {

// Closing punctuation, iteration and prolonged-sound marks and small kana: never the first
// character of a line.
constexpr std::u32string_view kNoLineStart =
    U"、。，．・：；？！゛゜ヽヾゝゞ々〻ー）」』】〕〉》］｝〙〗〟’”｠»〜～…‥"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
    U"｡｣､･ｰｧｨｩｪｫｬｭｮｯ"
    U",.!?:;)]}%";
// Opening brackets: never the last character of a line.
constexpr std::u32string_view kNoLineEnd = U"（「『【〔〈《［｛〘〖〝‘“｟«([{｢";

bool IsLatin(char32_t c) {
  return c < 0x250 || (c >= 0x1E00 && c <= 0x1EFF) || (c >= 0x2000 && c <= 0x206F);
}

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

// Characters a line may break before or after: kana, ideographs, the CJK punctuation and the
// full-width forms. Hangul is not among them: Korean breaks at the spaces between its words.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsHangul(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
         (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF);
}

// One character of a line: its code and where its bytes are in which run.
struct Character {
  char32_t code;
  size_t run;
  size_t from;
  size_t to;
};

// Lays one line out into `out`, broken to `width`.
class LineWrapper {
 public:
  LineWrapper(const TextLine& line, int pixelSize) : line_(line), pixelSize_(pixelSize) {
    for (size_t run = 0; run < line.size(); ++run) {
      const std::string& text = line[run].text;
      for (size_t at = 0; at < text.size();) {
        const size_t from = at;
        const char32_t code = TextLayout::NextCharacter(text, at);
        characters_.push_back({code, run, from, at});
      }
    }
  }

  void Wrap(float width, std::vector<TextLine>& out) const {
    size_t from = 0;  // where the line being filled starts
    float used = 0;
    size_t start = 0;
    while (start < characters_.size()) {
      size_t end = start + 1;
      while (end < characters_.size() &&
             !TextLayout::MayBreakBetween(characters_[end - 1].code, characters_[end].code)) {
        ++end;
      }
      const float trimmed = Width(start, TrimmedEnd(start, end));
      if (start > from && used + trimmed > width) {
        out.push_back(Line(from, start));
        from = start;
        used = 0;
      }
      if (start == from && trimmed > width) {
        // Wider than a line on its own: cut between characters.
        for (size_t i = start; i < end; ++i) {
          const float advance = Width(i, i + 1);
          if (i > from && used + advance > width) {
            out.push_back(Line(from, i));
            from = i;
            used = 0;
          }
          used += advance;
        }
      } else {
        used += Width(start, end);
      }
      start = end;
    }
    out.push_back(Line(from, characters_.size()));
  }

 private:
  size_t TrimmedEnd(size_t from, size_t to) const {
    while (to > from && IsSpace(characters_[to - 1].code)) --to;
    return to;
  }

  // Calls `each(run, firstByte, endByte)` for each stretch of one run among the characters.
  template <typename Each>
  void ForRuns(size_t from, size_t to, Each each) const {
    while (from < to) {
      size_t end = from + 1;
      while (end < to && characters_[end].run == characters_[from].run) ++end;
      each(line_[characters_[from].run], characters_[from].from, characters_[end - 1].to);
      from = end;
    }
  }

  float Width(size_t from, size_t to) const {
    float width = 0;
    ForRuns(from, to, [&](const TextRun& run, size_t first, size_t last) {
      width += static_cast<float>(
          run.font->TextWidth(std::string_view(run.text).substr(first, last - first), pixelSize_));
    });
    return width;
  }

  TextLine Line(size_t from, size_t to) const {
    TextLine line;
    ForRuns(from, TrimmedEnd(from, to), [&](const TextRun& run, size_t first, size_t last) {
      line.push_back({run.text.substr(first, last - first), run.color, run.font});
    });
    return line;
  }

  const TextLine& line_;
  int pixelSize_;
  std::vector<Character> characters_;
};

}  // namespace

char32_t TextLayout::NextCharacter(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 0; k < extra && at < text.size(); ++k) {
    c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return c;
}

bool TextLayout::DrawnInLatin(char32_t c, const Font& drawing, const Font& latin) {
  return IsLatin(c) || (!drawing.HasGlyph(c) && latin.HasGlyph(c));
}

bool TextLayout::NeedsLatinFont(std::string_view text, const Font& drawing, const Font& latin) {
  for (size_t at = 0; at < text.size();) {
    const char32_t c = NextCharacter(text, at);
    if (c < 0x80 ? std::isalnum(static_cast<int>(c)) != 0 : DrawnInLatin(c, drawing, latin)) {
      return true;
    }
  }
  return false;
}

std::vector<TextLine> TextLayout::ScriptRuns(const std::vector<std::vector<RichRun>>& lines,
                                             const Font& drawing, const Font* latin) {
  std::vector<TextLine> result;
  for (const auto& line : lines) {
    auto& out = result.emplace_back();
    for (const RichRun& run : line) {
      size_t at = 0;
      while (at < run.text.size()) {
        const size_t from = at;
        const char32_t c = NextCharacter(run.text, at);
        // A space between words keeps the font of the word before it.
        const Font* font = c == ' ' && !out.empty()                    ? out.back().font
                           : latin && DrawnInLatin(c, drawing, *latin) ? latin
                                                                       : &drawing;
        if (out.empty() || out.back().font != font || out.back().color != run.color) {
          out.push_back({"", run.color, font});
        }
        out.back().text.append(run.text, from, at - from);
      }
    }
  }
  return result;
}

bool TextLayout::MayBreakBetween(char32_t before, char32_t after) {
  if (kNoLineStart.find(after) != std::u32string_view::npos ||
      kNoLineEnd.find(before) != std::u32string_view::npos || IsSpace(after)) {
    return false;
  }
  // A Korean word keeps what touches it (a particle after a closing bracket) on its line.
  if (IsSpace(before)) return true;
  if (IsHangul(before) || IsHangul(after)) return false;
  return BreaksAnywhere(before) || BreaksAnywhere(after);
}

std::vector<TextLine> TextLayout::Wrap(const std::vector<TextLine>& lines, int pixelSize,
                                       float width) {
  std::vector<TextLine> result;
  for (const TextLine& line : lines) LineWrapper(line, pixelSize).Wrap(width, result);
  return result;
}

float TextLayout::LineWidth(const TextLine& line, int pixelSize) {
  float width = 0;
  for (const TextRun& run : line)
    width += static_cast<float>(run.font->TextWidth(run.text, pixelSize));
  return width;
}

}  // namespace keystride
