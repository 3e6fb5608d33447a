#pragma once

#include "platform/core/color.h"
#include "platform/core/event.h"
#include "platform/ui/pointer_handler.h"

namespace keystride {

class Graphic;

// A press-and-release target. While pressed, the graphic on its own object is darkened.
class Button : public PointerHandler {
 public:
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;
  // What a press and release on it does, for code (and bots) that press it directly.
  void Click();

  Event<> onClick;
  float pressedShade = 0.8f;

 protected:
  void OnDisable() override;

 private:
  void Restore();
  Graphic* shaded_ = nullptr;
  Color original_;
};

}  // namespace keystride
