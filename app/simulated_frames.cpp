/*
 * Advances the borrowed clock in the Render phase and at no other.
 */
#include "simulated_frames.h"

#include "platform/core/clock.h"

namespace keystride {

void SimulatedFrames::OnFrame(FramePhase phase) {
  if (phase == FramePhase::Render) clock_.Advance(FRAME);
}

}  // namespace keystride
