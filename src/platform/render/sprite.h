#pragma once

#include <memory>

#include "platform/core/color.h"
#include "platform/render/painter.h"
#include "platform/render/texture.h"

namespace keystride {

// The look of an Image: a flat fill, a vertical gradient from the image's colour at the top to
// `bottom`, a rounded rectangle, an anti-aliased disc or ring, or a picture tinted by the
// image's colour.
struct Sprite {
  enum class Kind { Solid, Gradient, Rounded, Round, Picture };

  static Sprite Solid() { return {}; }
  static Sprite Gradient(Color bottom) { return {Kind::Gradient, bottom, 0, nullptr, {}}; }
  static Sprite Rounded(float cornerRadius) {
    return {Kind::Rounded, Color::White(), cornerRadius, nullptr, {}};
  }
  static Sprite Picture(std::shared_ptr<Texture> texture) {
    return {Kind::Picture, Color::White(), 0, std::move(texture), {}};
  }
  // `softness`: the part of the radius over which the edge fades (1 a glow from the centre).
  static Sprite Disc(float softness = 0) {
    return {Kind::Round, Color::White(), 0, nullptr, {0, softness}};
  }
  // `width`: the ring's part of the radius.
  static Sprite Ring(float width) {
    return {Kind::Round, Color::White(), 0, nullptr, {1 - width, 0}};
  }

  Kind kind = Kind::Solid;
  Color bottom = Color::White();
  float cornerRadius = 0;  // in units of the image's space
  std::shared_ptr<Texture> texture;
  RoundShape round;
};

}  // namespace keystride
