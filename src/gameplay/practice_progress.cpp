/*
 * Counts tiles until a pass is full, then settles its tallies, tempo and fault flag and reports
 * the changes in a Step; Start comes first, as it sets the section's length and the opening tempo.
 */
#include "gameplay/practice_progress.h"

#include <algorithm>

namespace keystride {

void PracticeProgress::Start(const PracticePlan& plan, int32_t sectionTiles, bool wholeSong) {
  *this = {};
  plan_ = plan;
  sectionTiles_ = std::max(sectionTiles, 1);
  wholeSong_ = wholeSong;
  tempo_ = plan.tempo;
}

PracticeProgress::Step PracticeProgress::TileMissed() {
  ++missed_;
  // Set before TileDone, so that missing a pass's last tile spoils that pass.
  passFaulted_ = true;
  return TileDone();
}

void PracticeProgress::TileWaitedFor() {
  ++missed_;
  passFaulted_ = true;
}

void PracticeProgress::WrongTouch() {
  ++wrong_;
  passFaulted_ = true;
}

PracticeProgress::Step PracticeProgress::TileDone() {
  Step step;
  if (Finished()) return step;
  if (++tileInPass_ < sectionTiles_) return step;
  step.passEnded = true;
  ++passes_;
  if (!passFaulted_) {
    ++cleanPasses_;
    // Taken before the climb, so the best is the tempo just played.
    if (wholeSong_) best_ = std::max(best_, tempo_);
    const int32_t next = plan_.Climb(tempo_);
    step.tempoChanged = next != tempo_;
    tempo_ = next;
  }
  tileInPass_ = 0;
  passFaulted_ = false;
  step.finished = Finished();
  return step;
}

}  // namespace keystride
