#pragma once

#include <cstdint>

namespace keystride {

// The state of a run. The board scrolls only in Playing and AutoPlay.
enum class GameState : int32_t {
  Invalid = 0,      // before the first reset
  Initialized = 1,  // reset done, tiles placed, waiting for the start tile
  Playing = 2,
  Paused = 3,    // the application was sent to the background
  GameOver = 4,  // the run has failed or ended
  Continue = 5,  // a continue or a resume was granted; the board waits for a touch
  AutoPlay = 6,  // listen mode: the board plays itself
};

}  // namespace keystride
