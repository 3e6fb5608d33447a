#pragma once

namespace keystride {

// What the frame loop's sleep waits on besides the time: a window system's event queue, so that
// a key or a touch is handled as it comes instead of at the next paced frame.
class EventWait {
 public:
  virtual ~EventWait() = default;
  // Blocks until an event is ready or `seconds` (whole milliseconds) have passed; true for an
  // event, which stays queued for the input to read.
  virtual bool WaitForEvent(double seconds) = 0;
  // Ends the wait under way, or the next one at once; safe from any thread.
  virtual void Interrupt() = 0;
};

}  // namespace keystride
