#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/render/graphic.h"

namespace keystride {

void Button::OnPointerDown(const PointerEvent& /*event*/) {
  Restore();
  shaded_ = gameObject().GetComponent<Graphic>();
  if (!shaded_) return;
  original_ = shaded_->color;
  shaded_->color = {original_.r * pressedShade, original_.g * pressedShade,
                    original_.b * pressedShade, original_.a};
}

void Button::OnPointerUp(const PointerEvent& /*event*/) {
  Restore();
}

void Button::OnPointerClick(const PointerEvent& /*event*/) {
  Click();
}

void Button::Click() {
  if (interactable && isActiveAndEnabled()) onClick.Raise();
}

void Button::OnDisable() {
  Restore();
}

void Button::Restore() {
  // Only the graphic of this object is shaded, so it lives as long as the button's object.
  if (shaded_ && shaded_ == gameObject().GetComponent<Graphic>()) shaded_->color = original_;
  shaded_ = nullptr;
}

}  // namespace keystride
