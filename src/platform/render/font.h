#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace keystride {

// A TrueType font file, opened at each pixel size it is drawn at. A font may name a
// replacement: labels drawn with it use the replacement, so swapping the replacement of a
// reference font switches every label that uses it at once.
class Font {
 public:
  explicit Font(std::filesystem::path path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Whether the font can be opened at all.
  bool IsUsable() const;
  // Whether the font has its own glyph for the character (a missing one would draw a box).
  bool HasGlyph(char32_t codepoint) const;

  void SetReplacement(std::shared_ptr<Font> replacement) { replacement_ = std::move(replacement); }
  const std::shared_ptr<Font>& replacement() const { return replacement_; }
  // The font that actually draws: the end of the replacement chain.
  const Font& Resolve() const;

  // White text on transparent pixels, lines broken at newlines and, when `wrapWidth` > 0, at
  // that width; `align` is 0 left, 1 centre, 2 right. With an `outline`, the glyphs are drawn
  // that many pixels bolder on every side (the surface grows by twice that). The caller frees
  // the surface.
  SDL_Surface* Render(std::string_view text, int pixelSize, int wrapWidth, int align,
                      int outline = 0) const;
  // The advance of one line of text in pixels, as `Render` would lay it out; 0 when the font
  // cannot be opened.
  int TextWidth(std::string_view text, int pixelSize) const;
  // The distance from one line to the next in pixels; 0 when the font cannot be opened.
  int LineHeight(int pixelSize) const;

 private:
  struct Sizes;
  void* Open(int pixelSize, int outline = 0) const;

  std::filesystem::path path_;
  std::unique_ptr<Sizes> sizes_;
  std::shared_ptr<Font> replacement_;
};

}  // namespace keystride
