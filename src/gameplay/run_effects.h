#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gameplay/game_play_effects.h"
#include "platform/core/color.h"
#include "platform/core/component.h"

namespace keystride {

class Animator;
class Camera;
class CanvasGroup;
class Image;
class Label;
class ParticleEffect;
class Transform;

// What the run's scene shows around the tiles: the background, whose colours change at the first
// star and at each crown, the bubbles and the snow drifting over it, the score's pulse and the
// encouragement word that pops up at each played tile.
class RunEffects : public Component, public GamePlayEffects {
 public:
  // Background colours, top and bottom, of each background trigger.
  struct Palette {
    Color top;
    Color bottom;
  };
  static constexpr double BACKGROUND_FADE = 0.6;
  static constexpr double COURAGE_SHOWN = 0.5;  // before it fades out
  static constexpr int32_t DEFAULT_BUBBLE_LIMIT = 10;
  static constexpr float BUBBLE_LIFETIME = 5;
  static constexpr float SNOW_RATE = 6;

  // Puts a background camera and its canvas under `parent`, drawn before `boardCamera`, which
  // then stops clearing the screen. `score` and `courage` get their animations; the courage
  // label starts hidden.
  static RunEffects& Build(Transform& parent, Camera& boardCamera, Label& score, Label& courage);
  // The colours a trigger fades the background to (those of "Reset" for an unknown one).
  static Palette PaletteOf(std::string_view trigger);

  void PlayScorePulse() override;
  void PlayCourage() override;
  void SetBackgroundTrigger(std::string_view trigger) override;
  void SetBubbles(bool shown) override;
  void SetBubbleLimit(int32_t maxParticles) override;
  void SetSnow(bool shown) override;

  Animator* _anmScoreDisplay = nullptr;
  Animator* _anmCourage = nullptr;
  Animator* _bgAnimator = nullptr;
  ParticleEffect* _particleBubble = nullptr;
  ParticleEffect* _particleSnow = nullptr;
  Image* background = nullptr;

 private:
  void BuildBackground(Camera& boardCamera);
  void BuildParticles(Transform& canvas);
  void AnimateScore(Label& score);
  void AnimateCourage(Label& courage);
  static void Show(ParticleEffect& effect, bool shown);
};

}  // namespace keystride
