#pragma once

#include <cstdint>

#include "platform/core/event_wait.h"

namespace keystride {

// The frame loop's sleep on SDL's event queue: the window system's key and touch events end it
// (on X11 and Wayland by waiting on the display's connection, elsewhere by polling each
// millisecond), and so does an event SDL is handed from another thread.
class SdlEventWait : public EventWait {
 public:
  SdlEventWait();
  ~SdlEventWait() override;

  bool WaitForEvent(double seconds) override;
  void Interrupt() override;

 private:
  bool subsystemStarted_ = false;
  uint32_t interruption_ = 0;
};

}  // namespace keystride
