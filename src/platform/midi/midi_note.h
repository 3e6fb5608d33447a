#pragma once

#include <cstdint>

namespace keystride {

// One key of a MIDI keyboard going down or up. A note-on of velocity 0 arrives as an up.
struct MidiNote {
  int32_t key = 60;      // MIDI key number, 60 is middle C
  int32_t velocity = 0;  // 1 to 127 for a down, 0 for an up
  double arrival = 0;    // the engine clock's `Now` when the event reached the game
  bool down() const { return velocity > 0; }
};

}  // namespace keystride
