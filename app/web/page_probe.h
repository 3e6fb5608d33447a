#pragma once

#include <string>

#include "platform/core/engine.h"

namespace keystride {

// What the page's test reads from outside, as one line of JSON: the top screen and the buttons a
// player can press, with the points (in the page's CSS pixels) where a finger presses them, the
// MIDI input, and the run on the game screen.
// Exported to the page's script as `_keystride_page_probe`.
class PageProbe {
 public:
  static void Watch(Engine& engine);
  static std::string State(Engine& engine);
};

}  // namespace keystride
