#pragma once

#include <filesystem>
#include <string_view>

#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/core/vector.h"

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

// Draws the frame in pixel rectangles with the top-left corner first. The renderer hands one
// to the scenes' graphics; a backend implements it on its drawing library.
class Painter {
 public:
  virtual ~Painter() = default;

  virtual Vector2 outputSize() const = 0;
  // Starts a frame: clears the clip and forgets what was kept for pictures unused for a while.
  virtual void BeginFrame() = 0;

  virtual void Clear(Color color) = 0;
  virtual void FillRect(const Rect& px, Color color) = 0;
  virtual void FillGradient(const Rect& px, Color top, Color bottom) = 0;
  virtual void FillRounded(const Rect& px, float radius, Color color) = 0;
  // The shape fills the rectangle (an ellipse when it is not square).
  virtual void FillRound(const Rect& px, RoundShape shape, Color color) = 0;
  // The share `fraction` (0 to 1) of the disc inscribed in the rect, clockwise from the top.
  virtual void FillPie(const Rect& px, float fraction, Color color) = 0;
  // `source` is the part of the picture in fractions of its size, from its top-left corner.
  virtual void DrawTexture(const Texture& texture, const Rect& source, const Rect& px,
                           Color tint) = 0;
  virtual void DrawText(const Font& font, std::string_view text, const TextStyle& style,
                        const Rect& px, Color color) = 0;

  // Clips further drawing to the rectangle, within the clip already set.
  virtual void PushClip(const Rect& px) = 0;
  virtual void PopClip() = 0;

  // Paints what follows, until `EndLayer`, on a clear picture of its own, then lays that over
  // what was there at `alpha`: graphics that overlap fade as one, a card's text with its card.
  virtual void BeginLayer() = 0;
  virtual void EndLayer(float alpha) = 0;

  // Writes what has been drawn so far as a PNG file, atomically.
  virtual bool SavePng(const std::filesystem::path& path) = 0;
};

}  // namespace keystride
