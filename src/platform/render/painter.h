#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/rect.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace keystride {

class Font;
class Texture;

enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  int pixelSize = 32;
  TextAlign align = TextAlign::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  bool wrap = true;
  bool shrinkToFit = false;  // an unwrapped text wider than its rect is drawn smaller to fit
  int outlinePixels = 0;     // an outline this wide is drawn around the glyphs, under them
  Color outlineColor = Color::Black();
};

// A round mask: a disc, or a ring when `hole` (the hole's part of the radius) is above 0. Its
// outer edge fades over the `softness` part of the radius (0 is a crisp edge, 1 a glow that fades
// from the centre); every edge is anti-aliased.
struct RoundShape {
  float hole = 0;
  float softness = 0;
};

// Draws on an SDL renderer (a window's, or a software one on a surface) in pixel rectangles with
// the top-left corner first. Keeps the renderer's textures of pictures and of text runs, and
// frees those not drawn for a while.
class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  Vector2 outputSize() const;
  // Starts a frame: clears the clip and forgets textures unused for a while.
  void BeginFrame();

  void Clear(Color color);
  void FillRect(const Rect& px, Color color);
  void FillGradient(const Rect& px, Color top, Color bottom);
  void FillRounded(const Rect& px, float radius, Color color);
  // The shape fills the rectangle (an ellipse when it is not square).
  void FillRound(const Rect& px, RoundShape shape, Color color);
  // The share `fraction` (0 to 1) of the disc inscribed in the rect, clockwise from the top.
  void FillPie(const Rect& px, float fraction, Color color);
  // `source` is the part of the picture in fractions of its size, from its top-left corner.
  void DrawTexture(const Texture& texture, const Rect& source, const Rect& px, Color tint);
  void DrawText(const Font& font, std::string_view text, const TextStyle& style, const Rect& px,
                Color color);

  // Clips further drawing to the rectangle, within the clip already set.
  void PushClip(const Rect& px);
  void PopClip();

  // Writes what has been drawn so far as a PNG file, atomically.
  bool SavePng(const std::filesystem::path& path);

  size_t cachedTextCount() const { return text_.size(); }

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    uint64_t lastUsed = 0;
  };
  void ApplyClip();
  // The picture of a text, made at its first use; none when it cannot be made.
  const Cached* TextTexture(const Font& drawing, std::string_view text, const TextStyle& style,
                            int wrap, int outline);
  void Blit(const Cached& entry, const Rect& px, Color tint);
  void SetDrawColor(Color color);
  template <class Cache>
  void Sweep(Cache& cache);

  SDL_Renderer* renderer_;
  uint64_t frame_ = 0;
  std::vector<Rect> clips_;
  std::unordered_map<std::string, Cached> text_;
  std::unordered_map<uint64_t, Cached> pictures_;
  std::unordered_map<uint64_t, Cached> gradients_;
  std::unordered_map<uint64_t, Cached> rounds_;
};

}  // namespace keystride
