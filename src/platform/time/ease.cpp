/*
 * Maps linear progress to eased progress with stateless formulas. Evaluate pins both ends first,
 * so the curves only handle t between 0 and 1, and OutBounce supplies the one piecewise curve.
 */
#include "platform/time/ease.h"

#include <cmath>
#include <numbers>

namespace keystride {
namespace {

constexpr float kBack = 1.70158f;

// Four shifted parabolas that meet at 1: the first reaches 7.5625 * (1 / 2.75)^2 = 1, the second
// dips to 0.75 at t = 1.5 / 2.75.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  constexpr float pi = std::numbers::pi_v<float>;
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InSine:
      return 1 - std::cos(t * pi / 2);
    case Ease::OutSine:
      return std::sin(t * pi / 2);
    case Ease::InOutSine:
      return (1 - std::cos(t * pi)) / 2;
    case Ease::InBack:
      return t * t * ((kBack + 1) * t - kBack);
    // Overshoots before settling: t = 0.5 gives u = -0.5 and about 1.088.
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::OutBounce:
      return OutBounce(t);
  }
  return t;
}

}  // namespace keystride
