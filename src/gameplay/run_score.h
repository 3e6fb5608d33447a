#pragma once

#include <array>
#include <cstdint>

namespace keystride {

// The tallies of one run as pure rules, without a scene: the played tiles, the thresholds of
// three stars and three crowns, the awards made, and the continues bought with their price.
// The score itself is the Counter's, which the result and continue screens read.
class RunScore {
 public:
  static constexpr int32_t STAR_RECORD_COUNT = 7;  // three stars, three crowns, a sentinel
  static constexpr int32_t MAX_NUM_STAR = 6;
  using Thresholds = std::array<int32_t, STAR_RECORD_COUNT>;

  // Consumed-tile thresholds of stars 1 to 3 and crowns 1 to 3 for a song of `tileCount`
  // tiles: a third, two thirds, the song; four thirds, twice, three times; and a sentinel that
  // is never reached (it only has to stay within range for long songs).
  static Thresholds StarThresholds(int32_t tileCount);
  // startingPrice to the power of `continuesBought` plus one, truncated toward zero; a price
  // beyond the range of the result is the largest one.
  static int32_t ContinuePrice(int32_t startingPrice, int32_t continuesBought);

  // A new run of a song of `tileCount` tiles: nothing played, awarded or bought.
  void Reset(int32_t tileCount);
  void TileFinished() { ++consumed_; }
  // Awards the next star or crown once its threshold is reached, one per check; true when it
  // did. A threshold passed without a check (in listen mode, or several at once) is awarded at
  // the next checks.
  bool CheckAward();
  // Tiles still to play before record `record` (0 to 6), -1 outside that range.
  int32_t TilesTillRecord(int32_t record) const;
  // Moves the threshold of record `record` (0 to 6) to `tiles` tiles from now; nothing outside
  // that range.
  void SetTilesTillRecord(int32_t record, int32_t tiles);
  // Paid continues left under `maxContinues`.
  bool ContinuesLeft(int32_t maxContinues) const { return continues_ < maxContinues; }
  int32_t NextContinuePrice(int32_t startingPrice) const {
    return ContinuePrice(startingPrice, continues_);
  }
  void ContinueBought() { ++continues_; }

  int32_t Consumed() const { return consumed_; }
  int32_t Stars() const { return stars_; }  // stars and crowns, 0 to 6
  int32_t Continues() const { return continues_; }
  const Thresholds& Records() const { return records_; }

 private:
  Thresholds records_{};
  int32_t consumed_ = 0;
  int32_t stars_ = 0;
  int32_t continues_ = 0;
};

}  // namespace keystride
