/*
 * Draws shapes, pictures and text on an SDL renderer, keeping what is costly to make as textures
 * in one cache per kind. A cached draw looks up its key, makes the texture if it is missing,
 * stamps it with the frame number and copies it tinted; BeginFrame advances that number and sweeps
 * out stale textures. Clips and layers are stacks, and the clip is applied again whenever its top
 * or the render target changes. Each BeginLayer needs its EndLayer. The renderer is borrowed,
 * except in a painter made by Offscreen, which owns its renderer and surface.
 */
#include "backends/sdl/sdl_painter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/io/storage.h"
#include "platform/render/font.h"
#include "platform/render/texture.h"

namespace keystride {
namespace {

// Textures not drawn for this many frames are freed.
constexpr uint64_t kCacheFrames = 120;
// One step for each 8-bit level, so even a fade from 0 to 255 skips none.
constexpr int kGradientSteps = 256;
constexpr int kRoundStep = 4;
constexpr int kMaxRoundSize = 1024;

// Clamps first, so that a value out of range cannot wrap around, then rounds: 0.5 gives 127.5 and
// so 128.
Uint8 Channel(float value) {
  return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

SDL_FRect ToSdl(const Rect& r) {
  return {r.x, r.y, r.width, r.height};
}

// White pixels whose opacity is the cover of a round shape `size` pixels across: each pixel's
// centre is measured against the edges, a pixel astride an edge is partly covered.
SDL_Surface* MakeRoundMask(int size, float hole, float softness) {
  SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!mask) return nullptr;
  const float radius = static_cast<float>(size) / 2;
  const float inner = radius * hole;
  const float fade = radius * softness;
  for (int y = 0; y < size; ++y) {
    // The pitch is in bytes and may be larger than the row's pixels, so rows are found by bytes.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(mask->pixels) + y * mask->pitch);
    const float dy = static_cast<float>(y) + 0.5f - radius;
    for (int x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - radius;
      const float d = std::sqrt(dx * dx + dy * dy);
      // With size 8 the radius is 4: a pixel centre 3.5 or less from the middle is fully covered,
      // one at 4 is half covered, and one at 4.5 gets nothing.
      float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      // Skipped for a solid disc, because with an odd size the middle pixel has d = 0 and would be
      // halved.
      if (hole > 0) cover *= std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
      if (fade > 0) {
        // Eases the opacity from 0 at the rim to full at `fade` pixels inside it, with no visible
        // edge at either end; halfway in, it is 0.5.
        const float t = std::clamp((radius - d) / fade, 0.0f, 1.0f);
        cover *= t * t * (3 - 2 * t);
      }
      row[x] = SDL_MapRGBA(mask->format, 255, 255, 255, Channel(cover));
    }
  }
  return mask;
}

// An SDL stream that appends what is written to a byte vector.
size_t AppendToBytes(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* out = static_cast<Bytes*>(rw->hidden.unknown.data1);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size * count);
  // SDL expects the number of items written, not of bytes.
  return count;
}

Sint64 BytesSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<Bytes*>(rw->hidden.unknown.data1)->size());
}

Sint64 BytesSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  // Only telling the position is supported: the writer appends.
  return (offset == 0 && whence != RW_SEEK_SET) ? BytesSize(rw) : -1;
}

}  // namespace

// Works on any of the keyed caches. At frame 240 an entry last drawn in frame 120 is freed and one
// drawn in frame 121 stays. lastUsed is copied from frame_, so the unsigned difference cannot
// wrap.
template <class Cache>
void SdlPainter::Sweep(Cache& cache) {
  std::erase_if(cache, [&](auto& entry) {
    if (frame_ - entry.second.lastUsed < kCacheFrames) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {}

// The software renderer draws straight into the surface, so the painter keeps both. On failure the
// surface is freed here, as no painter exists yet to do it.
std::unique_ptr<SdlPainter> SdlPainter::Offscreen(int width, int height, std::string* error) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* software = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!software) {
    if (error) *error = SDL_GetError();
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  auto painter = std::make_unique<SdlPainter>(software);
  painter->ownRenderer_ = software;
  painter->ownSurface_ = surface;
  return painter;
}

// Textures belong to their renderer, so they go first, then the renderer, then the surface it
// draws into. A borrowed renderer must therefore outlive the painter.
SdlPainter::~SdlPainter() {
  for (auto& [key, entry] : text_) SDL_DestroyTexture(entry.texture);
  for (auto& [key, entry] : pictures_) SDL_DestroyTexture(entry.texture);
  for (auto& [key, entry] : gradients_) SDL_DestroyTexture(entry.texture);
  for (auto& [key, entry] : rounds_) SDL_DestroyTexture(entry.texture);
  for (Cached& entry : layerPictures_) SDL_DestroyTexture(entry.texture);
  if (ownRenderer_) SDL_DestroyRenderer(ownRenderer_);
  if (ownSurface_) SDL_FreeSurface(ownSurface_);
}

Vector2 SdlPainter::outputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlPainter::BeginFrame() {
  ++frame_;
  // A clip left over from the last frame does not carry into this one.
  clips_.clear();
  ApplyClip();
  // Sweeping only on every 120th frame spares the others the walk through the caches. A texture
  // thus lives 120 to 239 frames after its last use. Layer pictures are not swept.
  if (frame_ % kCacheFrames == 0) {
    Sweep(text_);
    Sweep(pictures_);
    Sweep(gradients_);
    Sweep(rounds_);
  }
}

void SdlPainter::Clear(Color color) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

void SdlPainter::SetDrawColor(Color color) {
  // Opaque fills skip blending, which costs several times more on the software renderer.
  SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
}

void SdlPainter::FillRect(const Rect& px, Color color) {
  if (color.a <= 0) return;
  SetDrawColor(color);
  SDL_FRect rect = ToSdl(px);
  SDL_RenderFillRectF(renderer_, &rect);
}

void SdlPainter::FillGradient(const Rect& px, Color top, Color bottom) {
  if (top.a <= 0 && bottom.a <= 0) return;
  // A one-pixel-wide picture of the gradient, stretched: much cheaper than shaded triangles on
  // the software renderer.
  const SDL_Color t = ToSdl(top), b = ToSdl(bottom);
  // All eight channels fit in 64 bits, so two different gradients cannot share a key. Colours that
  // round to the same 8-bit values share one strip.
  const uint64_t key =
      (uint64_t{t.r} << 56 | uint64_t{t.g} << 48 | uint64_t{t.b} << 40 | uint64_t{t.a} << 32 |
       uint64_t{b.r} << 24 | uint64_t{b.g} << 16 | uint64_t{b.b} << 8 | uint64_t{b.a});
  Cached& entry = gradients_[key];
  // If making the strip fails, the entry stays empty and the next call tries again.
  if (!entry.texture) {
    SDL_Surface* strip =
        SDL_CreateRGBSurfaceWithFormat(0, 1, kGradientSteps, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!strip) return;
    for (int y = 0; y < kGradientSteps; ++y) {
      // Dividing by 255 rather than 256 makes the last row exactly the bottom colour.
      const float f = static_cast<float>(y) / (kGradientSteps - 1);
      auto mix = [f](Uint8 a, Uint8 z) { return static_cast<Uint8>(std::lround(a + (z - a) * f)); };
      static_cast<Uint32*>(strip->pixels)[y * strip->pitch / 4] =
          SDL_MapRGBA(strip->format, mix(t.r, b.r), mix(t.g, b.g), mix(t.b, b.b), mix(t.a, b.a));
    }
    entry.texture = SDL_CreateTextureFromSurface(renderer_, strip);
    SDL_FreeSurface(strip);
    if (!entry.texture) return;
  }
  entry.lastUsed = frame_;
  // An opaque strip can be copied without blending, as in SetDrawColor.
  const bool opaque = t.a == 255 && b.a == 255;
  SDL_SetTextureBlendMode(entry.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_FRect dst = ToSdl(px);
  SDL_RenderCopyF(renderer_, entry.texture, nullptr, &dst);
}

void SdlPainter::FillRounded(const Rect& px, float radius, Color color) {
  // At most half the shorter side: a 100 by 20 bar asked for radius 50 gets 10 and becomes a pill.
  radius = std::clamp(radius, 0.0f, std::min(px.width, px.height) / 2);
  if (radius < 1) return FillRect(px, color);
  if (color.a <= 0) return;
  // One span per pixel row of the corner bands and one block between them, on whole pixel rows
  // so that no row is covered twice (a translucent fill would show a seam).
  const float top = std::round(px.y), bottom = std::round(px.yMax());
  // The two bands must not overlap. With height 5 and radius 2.5 the radius asks for 3 rows, but
  // half the height allows 2, which leaves one row for the middle.
  const int band =
      std::min(static_cast<int>(std::ceil(radius)), static_cast<int>(bottom - top) / 2);
  std::vector<SDL_FRect> spans;
  spans.reserve(2 * band + 1);
  for (int row = 0; row < band; ++row) {
    const float dy = radius - (static_cast<float>(row) + 0.5f);
    // How far the arc has moved in at this row's centre. For radius 4, row 0 has dy 3.5 and an
    // inset of about 2.06; row 3 has dy 0.5 and about 0.03.
    const float inset = dy > 0 ? radius - std::sqrt(std::max(0.0f, radius * radius - dy * dy)) : 0;
    const float left = std::round(px.x + inset), right = std::round(px.xMax() - inset);
    spans.push_back({left, top + static_cast<float>(row), right - left, 1});
    spans.push_back({left, bottom - static_cast<float>(row + 1), right - left, 1});
  }
  const float middle = bottom - top - 2 * static_cast<float>(band);
  if (middle > 0) spans.push_back({px.x, top + static_cast<float>(band), px.width, middle});
  SetDrawColor(color);
  SDL_RenderFillRectsF(renderer_, spans.data(), static_cast<int>(spans.size()));
}

void SdlPainter::FillPie(const Rect& px, float fraction, Color color) {
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  if (fraction <= 0 || color.a <= 0) return;
  // A fan of thin triangles from the centre, about one per 3 degrees of the arc.
  constexpr float kTurn = 6.28318530718f;
  // A quarter turn gives 30 triangles of 3 degrees each; a tiny fraction still gets one.
  const int steps = std::max(1, static_cast<int>(std::ceil(fraction * 120)));
  const SDL_FPoint centre{px.x + px.width / 2, px.y + px.height / 2};
  const float rx = px.width / 2, ry = px.height / 2;
  const SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(static_cast<size_t>(steps) * 3);
  // Step 0 points straight up and the angle grows clockwise, since y runs downwards on screen: a
  // quarter turn lands at the right. Separate radii make an ellipse in a rectangle that is not
  // square.
  auto rim = [&](int step) {
    const float angle = kTurn * fraction * static_cast<float>(step) / static_cast<float>(steps);
    return SDL_FPoint{centre.x + rx * std::sin(angle), centre.y - ry * std::cos(angle)};
  };
  for (int i = 0; i < steps; ++i) {
    for (SDL_FPoint point : {centre, rim(i), rim(i + 1)}) vertices.push_back({point, c, {0, 0}});
  }
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                     nullptr, 0);
}

void SdlPainter::DrawTexture(const Texture& texture, const Rect& source, const Rect& px,
                             Color tint) {
  if (tint.a <= 0) return;
  // The pixels are uploaded once per id, so a change to them under the same id does not show while
  // the entry lives.
  Cached& entry = pictures_[texture.id()];
  if (!entry.texture) {
    entry.texture = SDL_CreateTextureFromSurface(renderer_, texture.surface());
    if (!entry.texture) return;
    entry.width = texture.width();
    entry.height = texture.height();
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  }
  entry.lastUsed = frame_;
  SDL_Color c = ToSdl(tint);
  // Tint and opacity stay set on an SDL texture, and this one is shared by every draw of the
  // picture, so both are set each time.
  SDL_SetTextureColorMod(entry.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(entry.texture, c.a);
  // `source` is in fractions of the picture: 0.25 of a width of 64 starts at pixel 16. At least
  // one pixel is taken, so a very thin slice still draws.
  SDL_Rect src{static_cast<int>(source.x * entry.width), static_cast<int>(source.y * entry.height),
               std::max(1, static_cast<int>(std::lround(source.width * entry.width))),
               std::max(1, static_cast<int>(std::lround(source.height * entry.height)))};
  SDL_FRect dst = ToSdl(px);
  SDL_RenderCopyF(renderer_, entry.texture, &src, &dst);
}

void SdlPainter::DrawText(const Font& font, std::string_view text, const TextStyle& style,
                          const Rect& px, Color color) {
  if (text.empty() || color.a <= 0 || style.pixelSize <= 0) return;
  const Font& drawing = font.Resolve();
  // 0 stands for no wrapping, so a rectangle narrower than a pixel must still give 1.
  const int wrap = style.wrap ? std::max(1, static_cast<int>(px.width)) : 0;
  // `plain` is used again after the outline's lookup may have added to text_, so that container
  // must keep its elements in place when it grows.
  const Cached* plain = TextTexture(drawing, text, style, wrap, 0);
  if (!plain) return;
  float w = static_cast<float>(plain->width), h = static_cast<float>(plain->height);
  float shrink = 1;
  // Text 200 wide and 40 high in a rectangle 100 wide is drawn at half size, 100 by 20. Wrapped
  // text is never shrunk, as its width is already bounded by wrapping.
  if (style.shrinkToFit && !style.wrap && w > px.width && px.width > 0) {
    shrink = px.width / w;
    w = px.width;
    h *= shrink;
  }
  float x = px.x, y = px.y;
  // Text wider than the rectangle gives a negative offset here, so it sticks out equally on both
  // sides.
  if (style.align == TextAlign::Center) x += (px.width - w) / 2;
  if (style.align == TextAlign::Right) x += px.width - w;
  if (style.verticalAlign == VerticalAlign::Middle) y += (px.height - h) / 2;
  if (style.verticalAlign == VerticalAlign::Bottom) y += px.height - h;
  // Whole pixels keep the glyphs as sharp as they were rendered.
  x = std::round(x);
  y = std::round(y);
  if (style.outlinePixels > 0 && style.outlineColor.a > 0) {
    // The outline's picture is the text's grown by the outline on every side, laid under it.
    if (const Cached* outline = TextTexture(drawing, text, style, wrap, style.outlinePixels)) {
      // The outline shrinks with the text: 2 pixels at half size move the picture by 1.
      const float o = std::round(static_cast<float>(style.outlinePixels) * shrink);
      // The outline's opacity is multiplied by the text's, so both fade together.
      Blit(*outline,
           {x - o, y - o, static_cast<float>(outline->width) * shrink,
            static_cast<float>(outline->height) * shrink},
           style.outlineColor.WithAlpha(style.outlineColor.a * color.a));
    }
  }
  Blit(*plain, {x, y, w, h}, color);
}

// Returns the cached picture of a text, rendering it on first use, or null when that fails. The
// colour is not part of the key because Blit tints the picture, so text that changes colour is not
// rendered again. The pointer is good only until the entry is swept or erased.
const SdlPainter::Cached* SdlPainter::TextTexture(const Font& drawing, std::string_view text,
                                                  const TextStyle& style, int wrap, int outline) {
  const int align = static_cast<int>(style.align);
  std::string key = drawing.path().string();
  key += '|' + std::to_string(style.pixelSize) + '|' + std::to_string(wrap) + '|' +
         std::to_string(align) + '|' + std::to_string(outline) + '|';
  // The text comes last, so a '|' inside it cannot be taken for a separator between the other
  // fields.
  key += text;
  Cached& entry = text_[key];
  if (!entry.texture) {
    SDL_Surface* surface = drawing.Render(text, style.pixelSize, wrap, align, outline);
    if (!surface) {
      // Removes the entry just added, so that a lookup never finds one without a texture.
      text_.erase(key);
      return nullptr;
    }
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry.width = surface->w;
    entry.height = surface->h;
    SDL_FreeSurface(surface);
    if (!entry.texture) {
      text_.erase(key);
      return nullptr;
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  }
  entry.lastUsed = frame_;
  return &entry;
}

void SdlPainter::Blit(const Cached& entry, const Rect& px, Color tint) {
  SDL_Color c = ToSdl(tint);
  SDL_SetTextureColorMod(entry.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(entry.texture, c.a);
  SDL_FRect dst = ToSdl(px);
  SDL_RenderCopyF(renderer_, entry.texture, nullptr, &dst);
}

void SdlPainter::FillRound(const Rect& px, RoundShape shape, Color color) {
  if (color.a <= 0 || px.width <= 0 || px.height <= 0) return;
  // One mask per shape and size, sizes above a few steps rounded to a step so that a growing
  // ripple reuses masks instead of making one a frame. A round shape copies its mask as it is,
  // centred (a pixel or two off its size, far cheaper than a scaled copy on the software
  // renderer); a shape that is not round is stretched from it.
  const float across = std::max(px.width, px.height);
  const long step = across <= 4 * kRoundStep ? 1 : kRoundStep;
  // 15 pixels across keep a mask of 15, while 101 shares the mask of 100 and 103 that of 104.
  const int size = static_cast<int>(
      std::clamp(std::lround(across / static_cast<float>(step)) * step, 1L, long{kMaxRoundSize}));
  const auto hole = static_cast<uint64_t>(std::lround(std::clamp(shape.hole, 0.0f, 1.0f) * 255));
  const auto soft =
      static_cast<uint64_t>(std::lround(std::clamp(shape.softness, 0.0f, 1.0f) * 255));
  // Hole and softness were cut to 8 bits each, so they fill the low 16 bits and the size sits
  // above them. The colour is left out because the white mask is tinted when drawn.
  Cached& entry = rounds_[static_cast<uint64_t>(size) << 16 | hole << 8 | soft];
  if (!entry.texture) {
    // Built from the rounded values, not from `shape`, so that a mask depends on its key alone.
    SDL_Surface* mask =
        MakeRoundMask(size, static_cast<float>(hole) / 255, static_cast<float>(soft) / 255);
    if (!mask) return;
    entry.texture = SDL_CreateTextureFromSurface(renderer_, mask);
    SDL_FreeSurface(mask);
    if (!entry.texture) return;
    entry.width = entry.height = size;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
  }
  entry.lastUsed = frame_;
  Rect dst = px;
  if (std::abs(px.width - px.height) < 1) {
    const float s = static_cast<float>(size);
    dst = {std::round(px.x + (px.width - s) / 2), std::round(px.y + (px.height - s) / 2), s, s};
  }
  Blit(entry, dst, color);
}

void SdlPainter::PushClip(const Rect& px) {
  // Each entry is already cut by those below it, so only the top one has to be applied, and an
  // inner clip cannot reach outside its parent.
  clips_.push_back(clips_.empty() ? px : clips_.back().Intersect(px));
  ApplyClip();
}

void SdlPainter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

// Sends the drawing that follows into a transparent picture as large as the output. EndLayer lays
// it down with a single opacity, so overlapping shapes fade as one instead of showing through each
// other.
void SdlPainter::BeginLayer() {
  const Vector2 size = outputSize();
  const int w = std::max(1, static_cast<int>(size.x)), h = std::max(1, static_cast<int>(size.y));
  // One picture kept for each depth of layers, made again only when the output's size changes.
  if (layerPictures_.size() <= layers_.size()) layerPictures_.emplace_back();
  Cached& picture = layerPictures_[layers_.size()];
  if (!picture.texture || picture.width != w || picture.height != h) {
    SDL_DestroyTexture(picture.texture);
    picture = {
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h), w,
        h, 0};
    if (picture.texture) SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
  }
  // Pushed even without a picture, so that the matching EndLayer takes off the right entry. The
  // current target is noted before it changes, which is what lets layers nest.
  layers_.push_back({picture.texture, SDL_GetRenderTarget(renderer_)});
  if (!picture.texture) return;  // drawn straight on what is below
  SDL_SetRenderTarget(renderer_, picture.texture);
  // The picture still holds what its last use drew.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  // SDL does not carry the clip over to another render target.
  ApplyClip();
}

void SdlPainter::EndLayer(float alpha) {
  if (layers_.empty()) return;
  const auto [picture, below] = layers_.back();
  layers_.pop_back();
  // Without a picture the content already went straight to the target below, so there is nothing
  // to lay down.
  if (!picture) return;
  SDL_SetRenderTarget(renderer_, below);
  // The clip may have changed inside the layer, and it also bounds the copy below.
  ApplyClip();
  SDL_SetTextureAlphaMod(picture,
                         static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)));
  SDL_RenderCopy(renderer_, picture, nullptr, nullptr);
}

void SdlPainter::ApplyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& c = clips_.back();
  // Rounded outwards so that partly covered pixels stay visible: from 10.4 to 20.2 gives x 10 and
  // width 11.
  SDL_Rect rect{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                static_cast<int>(std::ceil(c.xMax()) - std::floor(c.x)),
                static_cast<int>(std::ceil(c.yMax()) - std::floor(c.y))};
  // An empty SDL clip rectangle would mean "no clipping"; clip to one pixel off-screen instead.
  if (rect.w <= 0 || rect.h <= 0) rect = {-2, -2, 1, 1};
  SDL_RenderSetClipRect(renderer_, &rect);
}

// Encodes the picture in memory and writes the file only once that has worked, so a failed read or
// encoding leaves an existing file as it was. The pixels come from the current render target, so
// inside a layer only that layer would be saved.
bool SdlPainter::SavePng(const std::filesystem::path& path) {
  Vector2 size = outputSize();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) return false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                 shot->pitch) == 0;
  // Puts the clip back whether or not the read worked, so later drawing is not affected.
  ApplyClip();
  Bytes png;
  if (ok) {
    // A hand-made stream without a close function: the 0 passed to IMG_SavePNG_RW leaves it open,
    // and SDL_FreeRW then frees only the stream, not `png`.
    SDL_RWops* out = SDL_AllocRW();
    out->type = SDL_RWOPS_UNKNOWN;
    out->hidden.unknown.data1 = &png;
    out->write = AppendToBytes;
    out->size = BytesSize;
    out->seek = BytesSeek;
    ok = IMG_SavePNG_RW(shot, out, 0) == 0;
    SDL_FreeRW(out);
  }
  SDL_FreeSurface(shot);
  std::string error;
  if (ok) {
    // The user named the file: a device or folder there is refused, not replaced.
    const auto target = Storage::OutputTarget(path, error);
    ok = target && Storage::WriteFileAtomic(*target, png, &error);
  }
  if (!ok)
    Log::Error("Cannot save the screenshot " + path.string() + (error.empty() ? "" : ": ") + error);
  return ok;
}

}  // namespace keystride
