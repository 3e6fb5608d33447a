/*
 * Counts played tiles against a table of thresholds and gives awards in order; the number already
 * given is the index of the next. Reset must come first, since in the initial table of zeros every
 * award is due at once.
 */
#include "gameplay/run_score.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace keystride {

// 100 tiles give 33, 66, 100, 132, 200 and 300.
RunScore::Thresholds RunScore::StarThresholds(int32_t tileCount) {
  const int32_t n = tileCount;
  const int32_t third = n / 3;
  // The product is taken in 64 bits because it passes the int32_t range above 21474 tiles.
  const auto sentinel = static_cast<int32_t>(
      std::min<int64_t>(int64_t{100000} * n, std::numeric_limits<int32_t>::max()));
  return {third, 2 * third, n, 4 * third, 2 * n, 3 * n, sentinel};
}

int32_t RunScore::ContinuePrice(int32_t startingPrice, int32_t continuesBought) {
  const float price =
      std::pow(static_cast<float>(startingPrice), static_cast<float>(continuesBought + 1));
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  // Clamped before the cast, as converting an out-of-range float to an integer is undefined.
  return static_cast<int32_t>(std::clamp(price, -kLimit, kLimit));
}

void RunScore::Reset(int32_t tileCount) {
  records_ = StarThresholds(tileCount);
  consumed_ = 0;
  stars_ = 0;
  continues_ = 0;
}

bool RunScore::CheckAward() {
  if (stars_ >= MAX_NUM_STAR || consumed_ < records_[stars_]) return false;
  ++stars_;
  return true;
}

void RunScore::SetTilesTillRecord(int32_t record, int32_t tiles) {
  if (record < 0 || record >= STAR_RECORD_COUNT) return;
  records_[static_cast<size_t>(record)] = consumed_ + tiles;
}

int32_t RunScore::TilesTillRecord(int32_t record) const {
  if (record < 0 || record >= STAR_RECORD_COUNT) return -1;
  return records_[record] - consumed_;
}

}  // namespace keystride
