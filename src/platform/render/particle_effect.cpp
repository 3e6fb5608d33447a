/*
 * Simulates and draws short-lived discs. Play and Update feed Emit, which appends to one particle
 * list; Update moves and expires the entries, while Paint and AddLook read them. A particle takes
 * the object's position only at birth, so moving the object does not carry along those in flight.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/core/lerp.h"
#include "platform/core/transform.h"
#include "platform/render/look_hash.h"
#include "platform/render/painter.h"

namespace keystride {

void ParticleEffect::Play() {
  playing_ = true;
  pending_ = 0;
  Emit(burst);
}

void ParticleEffect::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleEffect::Emit(int count) {
  Random& random = engine().random();
  const Vector2 origin = transform().position().xy();
  constexpr float toRadians = std::numbers::pi_v<float> / 180;
  // With a limit of 50 and 45 alive, a burst of 20 gives 5. At or over the limit the count is zero
  // or negative, and the loop emits nothing.
  if (maxParticles > 0) {
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
  }
  for (int i = 0; i < count; ++i) {
    Vector2 start = origin;
    if (emitArea.x > 0) start.x += random.Range(-emitArea.x / 2, emitArea.x / 2);
    if (emitArea.y > 0) start.y += random.Range(-emitArea.y / 2, emitArea.y / 2);
    float angle = (direction + random.Range(-spread / 2, spread / 2)) * toRadians;
    // A speed of 300 varied by 0.3 gives 210 to 390.
    float v = speed * (1 + random.Range(-speedVariation, speedVariation));
    particles_.push_back({start, {std::cos(angle) * v, std::sin(angle) * v}, 0});
  }
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEffect::Update() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  // Expiring before emitting frees room under the limit for new particles, which start at age 0.
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
  if (!playing_ || rate <= 0) return;
  // The leftover fraction is carried on: at a rate of 50 and 60 frames a second, 0.83 emits none,
  // then 1.67 emits one and keeps 0.67.
  pending_ += rate * dt;
  const int due = static_cast<int>(pending_);
  pending_ -= static_cast<float>(due);
  Emit(due);
}

void ParticleEffect::Paint(Painter& painter, const PaintState& state) {
  for (const Particle& p : particles_) {
    // Halfway through its life, a particle going from size 24 to 0 is 12 wide.
    const float t = lifetime > 0 ? p.age / lifetime : 1;
    const float size = Lerp(startSize, endSize, t);
    if (size <= 0) continue;
    Color c = Lerp(color, endColor, t);
    c.a *= state.alpha;
    const Rect px = state.ToPixels({p.position.x - size / 2, p.position.y - size / 2, size, size});
    painter.FillRounded(px, px.width / 2, c);
  }
}

void ParticleEffect::AddLook(LookHash& hash) const {
  hash.Add(static_cast<int>(particles_.size()));
  for (const Particle& p : particles_) {
    hash.Add(p.position);
    hash.Add(p.age);
  }
  hash.Add(startSize);
  hash.Add(endSize);
  hash.Add(endColor);
}

// Particles fly anywhere: while there are any, the whole screen may change.
Rect ParticleEffect::PaintBounds(const PaintState& /*state*/) const {
  if (particles_.empty()) return {};
  constexpr float kEverywhere = 1e6f;
  return {-kEverywhere, -kEverywhere, 2 * kEverywhere, 2 * kEverywhere};
}

}  // namespace keystride
