#pragma once

#include "platform/core/engine.h"

namespace keystride {

// Turns SIGTERM and SIGINT into a clean quit through the main loop, which pauses the game (so it
// saves as a phone app does) before the settings are saved at the end.
class QuitSignals : public EngineService {
 public:
  explicit QuitSignals(Engine& engine);
  ~QuitSignals() override;

  void OnFrame(FramePhase phase) override;
  // Whether a signal came that the next frame turns into a quit; for code that waits within a
  // frame.
  static bool Pending();

 private:
  Engine& engine_;
};

}  // namespace keystride
