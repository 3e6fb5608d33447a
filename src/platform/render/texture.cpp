/*
 * Turns encoded images or raw pixels into textures that own an SDL surface. Both ways end in the
 * same layout, four bytes a pixel in the order red, green, blue, alpha, which PixelAt relies on.
 * Input that cannot be read or is too short gives a null pointer instead of a texture.
 */
#include "platform/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>

#include "platform/io/storage.h"

namespace keystride {
namespace {

// The largest image read; the packaged ones are a few kilobytes.
constexpr uint64_t kMaxImageBytes = 16 << 20;
// Atomic, so that textures made on different threads still get distinct ids.
std::atomic<uint64_t> g_nextId{1};
}  // namespace

std::shared_ptr<Texture> Texture::Decode(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close the stream, whether or not the load succeeds.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return nullptr;
  return std::make_shared<Texture>(rgba);
}

std::shared_ptr<Texture> Texture::Load(const Storage& storage, std::string_view resourceName) {
  auto bytes = storage.ReadResource(resourceName, kMaxImageBytes);
  return bytes ? Decode(*bytes) : nullptr;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const uint8_t> rgba) {
  // An image of 3 by 2 pixels needs 24 bytes; bytes beyond that are ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  // SDL may pad its rows, so the pitch can exceed width times 4, and copying the block in one go
  // would skew the picture.
  for (int row = 0; row < height; ++row) {
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch,
                rgba.data() + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4);
  }
  return std::make_shared<Texture>(surface);
}

Texture::Texture(SDL_Surface* surface) : surface_(surface), id_(g_nextId++) {}

Texture::~Texture() {
  SDL_FreeSurface(surface_);
}

int Texture::width() const {
  return surface_->w;
}
int Texture::height() const {
  return surface_->h;
}

std::optional<Color> Texture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return std::nullopt;
  const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
  return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace keystride
