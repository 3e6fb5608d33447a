#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/core/color.h"

struct SDL_Surface;

namespace keystride {

class Storage;

// Decoded pixels of a picture (PNG and the other formats SDL_image reads). Painters upload it
// to their own renderer when it is first drawn.
class Texture {
 public:
  // Nothing when the bytes are not a picture.
  static std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes);
  static std::shared_ptr<Texture> Load(const Storage& storage, std::string_view resourceName);
  // Straight-alpha RGBA pixels, row by row from the top.
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const uint8_t> rgba);

  explicit Texture(SDL_Surface* surface);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const;
  int height() const;
  // Nothing outside the picture.
  std::optional<Color> PixelAt(int x, int y) const;
  uint64_t id() const { return id_; }
  SDL_Surface* surface() const { return surface_; }

 private:
  SDL_Surface* surface_;
  uint64_t id_;
};

}  // namespace keystride
