#pragma once

#include <cstdint>

#include "platform/core/vector.h"
#include "platform/input/touch.h"

namespace keystride {

// One finger the board knows, from its first reported touch until it is lifted.
struct TouchCover {
  int32_t fingerId = 0;
  TouchPhase phase = TouchPhase::Canceled;
  Vector3 position;  // screen pixels, z = 0
  float volume = 1;  // of the notes a tile it plays sounds: a MIDI key's velocity
};

}  // namespace keystride
