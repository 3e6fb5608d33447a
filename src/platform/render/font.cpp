#include "platform/render/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/log.h"

namespace keystride {
namespace {

bool EnsureTtf() {
  static const bool ready = [] {
    if (TTF_Init() == 0) return true;
    Log::Error(std::string("Text rendering is unavailable: ") + TTF_GetError());
    return false;
  }();
  return ready;
}

}  // namespace

// Each pixel size and outline has a font of its own: setting an outline empties a font's glyph
// cache, so one font shared by plain and outlined text would draw every glyph anew each time.
struct Font::Sizes {
  std::map<std::pair<int, int>, TTF_Font*> open;
};

Font::Font(std::filesystem::path path)
    : path_(std::move(path)), sizes_(std::make_unique<Sizes>()) {}

Font::~Font() {
  for (auto& [size, font] : sizes_->open) {
    if (font) TTF_CloseFont(font);
  }
}

void* Font::Open(int pixelSize, int outline) const {
  if (!EnsureTtf()) return nullptr;
  auto it = sizes_->open.find({pixelSize, outline});
  if (it != sizes_->open.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(path_.c_str(), pixelSize);
  if (!font) {
    Log::Warning("Cannot open font " + path_.string() + ": " + TTF_GetError());
  } else if (outline > 0) {
    TTF_SetFontOutline(font, outline);
  }
  sizes_->open[{pixelSize, outline}] = font;
  return font;
}

bool Font::IsUsable() const {
  return Open(16) != nullptr;
}

bool Font::HasGlyph(char32_t codepoint) const {
  auto* font = static_cast<TTF_Font*>(Open(16));
  return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codepoint)) != 0;
}

const Font& Font::Resolve() const {
  const Font* font = this;
  // A chain that loops back is cut where it would revisit its start.
  for (int depth = 0; font->replacement_ && depth < 8; ++depth) font = font->replacement_.get();
  return *font;
}

SDL_Surface* Font::Render(std::string_view text, int pixelSize, int wrapWidth, int align,
                          int outline) const {
  if (text.empty() || pixelSize <= 0) return nullptr;
  auto* font = static_cast<TTF_Font*>(Open(pixelSize, std::max(outline, 0)));
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, align);
  std::string copy(text);
  // The outline widens every glyph, so it widens the wrap width too: the lines break alike.
  const int wrap = wrapWidth > 0 ? wrapWidth + 2 * outline : 0;
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
      font, copy.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
  return surface;
}

int Font::TextWidth(std::string_view text, int pixelSize) const {
  if (text.empty() || pixelSize <= 0) return 0;
  auto* font = static_cast<TTF_Font*>(Open(pixelSize));
  int width = 0;
  if (!font || TTF_SizeUTF8(font, std::string(text).c_str(), &width, nullptr) != 0) return 0;
  return width;
}

int Font::LineHeight(int pixelSize) const {
  if (pixelSize <= 0) return 0;
  auto* font = static_cast<TTF_Font*>(Open(pixelSize));
  return font ? TTF_FontLineSkip(font) : 0;
}

}  // namespace keystride
