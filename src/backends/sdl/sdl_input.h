#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "platform/input/input.h"

union SDL_Event;

namespace keystride {

// Input from SDL's events: fingers (numbered from 1 as they go down), the left mouse button as
// finger 0, the wheel, keys with their repeats (the Android back key reads as Escape), typed
// text and input methods' compositions. Closing the window quits the engine; the application
// going to the background, or the window losing focus or being minimised, pauses it. Input from
// code joins the device's, so a script can drive the window.
class SdlInput : public Input {
 public:
  explicit SdlInput(Engine& engine);

  void StartTextInput() override;
  void StopTextInput() override;
  void SetTextInputRect(const Rect& screen) override;

 protected:
  void Poll() override;

 private:
  void Handle(const SDL_Event& event);
  void HandleFinger(const SDL_Event& event);
  void HandleWindow(uint8_t windowEvent);
  void SetAway(bool away);
  void HandleComposition(const char* text, int cursor);
  Vector2 ToScreen(float windowX, float windowY) const;

  std::map<std::pair<int64_t, int64_t>, int> fingerIds_;
  bool mouseDown_ = false;
  bool away_ = false;  // in the background: the engine is paused
};

}  // namespace keystride
