#pragma once

#include <cstdint>
#include <string_view>

namespace keystride {

// The animations and particle effects of the run's scene. Every hook does nothing by default,
// so a scene overrides what it shows and a headless run needs none.
class GamePlayEffects {
 public:
  virtual ~GamePlayEffects() = default;

  // The score label's pulse, at every score change.
  virtual void PlayScorePulse() {}
  // Stops every other animation of the encouragement label and replays its own.
  virtual void PlayCourage() {}
  // Fires a trigger of the background animation (KeystrideGamePlay::TRIGGER_*).
  virtual void SetBackgroundTrigger(std::string_view /*trigger*/) {}
  virtual void SetBubbles(bool /*shown*/) {}
  virtual void SetBubbleLimit(int32_t /*maxParticles*/) {}
  // Shown snow is also started.
  virtual void SetSnow(bool /*shown*/) {}
};

}  // namespace keystride
