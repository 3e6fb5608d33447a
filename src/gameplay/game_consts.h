#pragma once

namespace keystride {

struct GameConsts {
  // Makes the board play itself as in listen mode; a debugging switch nothing turns on.
  static inline bool isPlayAuto = false;
};

}  // namespace keystride
