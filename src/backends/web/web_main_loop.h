#pragma once

#include "platform/core/engine.h"

namespace keystride {

// Drives an engine from the browser's animation frames: a page may not block in a loop of its
// own, so each frame returns to the browser, which paces them to the display.
class WebMainLoop {
 public:
  // Returns at once; frames run until the engine is asked to quit, then its services' OnQuit.
  // The engine must outlive the loop.
  static void Run(Engine& engine);
};

}  // namespace keystride
