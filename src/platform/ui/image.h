#pragma once

#include "platform/render/graphic.h"
#include "platform/render/sprite.h"

namespace keystride {

enum class FillMethod { Horizontal, Vertical };

// A sprite filling its rect. With `fillAmount` below 1 only that part shows, from the left
// (Horizontal) or from the bottom (Vertical).
class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(Sprite sprite, Color color = Color::White()) : sprite(std::move(sprite)) {
    this->color = color;
  }

  void Paint(Painter& painter, const PaintState& state) override;

  Sprite sprite;
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
};

}  // namespace keystride
