#include "backends/sdl/sdl_event_wait.h"

#include <SDL.h>

#include <cmath>

namespace keystride {

SdlEventWait::SdlEventWait() {
  subsystemStarted_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  // SDL ends each round of polling with a marker event; waiting on a queue that always holds
  // one would never sleep.
  SDL_EventState(SDL_POLLSENTINEL, SDL_IGNORE);
  interruption_ = SDL_RegisterEvents(1);
}

SdlEventWait::~SdlEventWait() {
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool SdlEventWait::WaitForEvent(double seconds) {
  // A null event leaves what came in the queue for the input's poll.
  return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::lround(seconds * 1000.0))) == 1;
}

void SdlEventWait::Interrupt() {
  if (interruption_ == static_cast<uint32_t>(-1)) return;
  SDL_Event event{};
  event.type = interruption_;
  SDL_PushEvent(&event);
}

}  // namespace keystride
