#pragma once

#include <vector>

#include "platform/render/graphic.h"

namespace keystride {

// A simple particle effect: round particles emitted from the object's position (or a random
// point of the `emitArea` box centred on it) in a cone,
// pulled by gravity, shrinking from `startSize` to `endSize` and fading from the graphic's
// colour to `endColor` over their life. Playing emits `burst` particles at once and then `rate`
// per second until stopped. Sizes, speeds and positions are in the units of its space.
class ParticleEffect : public Graphic {
 public:
  ParticleEffect() { raycastTarget = false; }

  void Play();
  // Stops emitting; the particles in flight finish unless `clear`.
  void Stop(bool clear = false);
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  size_t particleCount() const { return particles_.size(); }

  void Paint(Painter& painter, const PaintState& state) override;
  void AddLook(LookHash& hash) const override;
  Rect PaintBounds(const PaintState& state) const override;

  int burst = 20;
  float rate = 0;
  float lifetime = 1;
  float speed = 300;
  float speedVariation = 0.3f;  // share of `speed`
  float direction = 90;         // degrees, 90 up
  float spread = 360;           // degrees around `direction`
  Vector2 gravity{0, -400};
  Vector2 emitArea;      // width and height of the box particles start in
  int maxParticles = 0;  // particles alive at once, 0 for no limit
  float startSize = 24;
  float endSize = 0;
  Color endColor = Color::White().WithAlpha(0);
  bool playOnEnable = false;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  struct Particle {
    Vector2 position;
    Vector2 velocity;
    float age = 0;
  };
  std::vector<Particle> particles_;
  bool playing_ = false;
  float pending_ = 0;
};

}  // namespace keystride
