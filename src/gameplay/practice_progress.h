#pragma once

#include <cstdint>

#include "gameplay/practice_plan.h"

namespace keystride {

// The tallies of a practice run as pure rules: passes through the section, the clean ones,
// wrong touches, missed tiles, the tempo now, and the best tempo played clean through the
// whole song. A pass is the section's tiles played or missed once; it is clean without a miss
// or a wrong touch, and only a clean pass climbs the ladder.
class PracticeProgress {
 public:
  // What a tile's end did to the run.
  struct Step {
    bool passEnded = false;
    bool tempoChanged = false;
    bool finished = false;  // the plan's passes are done
  };

  // A new practice of `plan` over a section of `sectionTiles` tiles; `wholeSong` tells whether
  // the section is the song, which alone can set the best tempo.
  void Start(const PracticePlan& plan, int32_t sectionTiles, bool wholeSong);

  Step TilePlayed() { return TileDone(); }
  // A tile went by unplayed.
  Step TileMissed();
  // In wait mode: the board stopped at a tile not yet played; the tile is still to play.
  void TileWaitedFor();
  void WrongTouch();

  const PracticePlan& Plan() const { return plan_; }
  int32_t Tempo() const { return tempo_; }
  int32_t Passes() const { return passes_; }
  int32_t CleanPasses() const { return cleanPasses_; }
  int32_t Wrong() const { return wrong_; }
  int32_t Missed() const { return missed_; }
  // The highest tempo of a clean pass through the whole song; 0 before one.
  int32_t Best() const { return best_; }
  int32_t TileInPass() const { return tileInPass_; }
  bool Finished() const { return plan_.passes > 0 && passes_ >= plan_.passes; }

 private:
  Step TileDone();

  PracticePlan plan_;
  int32_t sectionTiles_ = 0;
  bool wholeSong_ = false;
  int32_t tempo_ = PracticePlan::MAX_TEMPO;
  int32_t passes_ = 0;
  int32_t cleanPasses_ = 0;
  int32_t wrong_ = 0;
  int32_t missed_ = 0;
  int32_t best_ = 0;
  int32_t tileInPass_ = 0;
  bool passFaulted_ = false;
};

}  // namespace keystride
