#pragma once

#include "platform/core/vector.h"

namespace keystride {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger in one frame. Screen positions are pixels of the view, origin at its bottom-left
// corner, y upward.
struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Canceled;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
};

}  // namespace keystride
