/*
 * Draws numbers from the seeded engine; an empty range returns min without advancing it.
 */
#include "platform/core/random.h"

namespace keystride {

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // The distribution includes both ends, so Range(0, 3) yields 0 to 2.
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  double unit = std::generate_canonical<double, 53>(engine_);
  return static_cast<float>(min + (max - min) * unit);
}

}  // namespace keystride
