#pragma once

#include "platform/core/engine.h"

namespace keystride {

class ManualClock;

// Headless runs go on a clock of their own: each frame moves it on by one sixtieth of a second
// once it is drawn, so the game runs as fast as frames can be made and the same way every time.
class SimulatedFrames : public EngineService {
 public:
  static constexpr double FRAME = 1.0 / 60.0;

  explicit SimulatedFrames(ManualClock& clock) : clock_(clock) {}
  void OnFrame(FramePhase phase) override;

 private:
  ManualClock& clock_;
};

}  // namespace keystride
