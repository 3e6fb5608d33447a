#pragma once

namespace keystride {

// Easing curves: each maps progress t in [0, 1] to eased progress, 0 at 0 and 1 at 1.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutBounce,
};

float Evaluate(Ease ease, float t);

}  // namespace keystride
