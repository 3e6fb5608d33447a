#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/painter.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace keystride {

// Draws on an SDL renderer (a window's, or a software one on a surface) in pixel rectangles with
// the top-left corner first. Keeps the renderer's textures of pictures and of text runs, and
// frees those not drawn for a while.
class SdlPainter : public Painter {
 public:
  explicit SdlPainter(SDL_Renderer* renderer);
  // A painter on a picture of its own, drawn by SDL's software renderer: the headless
  // renderer's screenshots. None, with the reason in `error`, when SDL cannot make one.
  static std::unique_ptr<SdlPainter> Offscreen(int width, int height, std::string* error);
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  Vector2 outputSize() const override;
  // Starts a frame: clears the clip and forgets textures unused for a while.
  void BeginFrame() override;

  void Clear(Color color) override;
  void FillRect(const Rect& px, Color color) override;
  void FillGradient(const Rect& px, Color top, Color bottom) override;
  void FillRounded(const Rect& px, float radius, Color color) override;
  // The shape fills the rectangle (an ellipse when it is not square).
  void FillRound(const Rect& px, RoundShape shape, Color color) override;
  // The share `fraction` (0 to 1) of the disc inscribed in the rect, clockwise from the top.
  void FillPie(const Rect& px, float fraction, Color color) override;
  // `source` is the part of the picture in fractions of its size, from its top-left corner.
  void DrawTexture(const Texture& texture, const Rect& source, const Rect& px, Color tint) override;
  void DrawText(const Font& font, std::string_view text, const TextStyle& style, const Rect& px,
                Color color) override;

  // Clips further drawing to the rectangle, within the clip already set.
  void PushClip(const Rect& px) override;
  void PopClip() override;
  void BeginLayer() override;
  void EndLayer(float alpha) override;

  // Writes what has been drawn so far as a PNG file, atomically.
  bool SavePng(const std::filesystem::path& path) override;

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
  // Owned only by an off-screen painter.
  SDL_Renderer* ownRenderer_ = nullptr;
  SDL_Surface* ownSurface_ = nullptr;
  uint64_t frame_ = 0;
  std::vector<Rect> clips_;
  // The layers open now, innermost last: each one's picture and the target it lies over.
  std::vector<std::pair<SDL_Texture*, SDL_Texture*>> layers_;
  std::vector<Cached> layerPictures_;
  std::unordered_map<std::string, Cached> text_;
  std::unordered_map<uint64_t, Cached> pictures_;
  std::unordered_map<uint64_t, Cached> gradients_;
  std::unordered_map<uint64_t, Cached> rounds_;
};

}  // namespace keystride
