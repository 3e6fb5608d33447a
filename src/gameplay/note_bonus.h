#pragma once

#include "gameplay/bonus_type.h"
#include "gameplay/note_simple.h"

namespace keystride {

// A diamond (or life) tile beside a normal tile: it pays its bonus, sounds nothing and scores
// nothing. Made for one use, never pooled.
class NoteBonus : public NoteSimple {
 public:
  void Press(const TouchCover* touch) override;
  void SetBonus(BonusType type) { bonusType = type; }
  BonusType Bonus() const { return bonusType; }

 private:
  BonusType bonusType = BonusType::Diamond;
};

}  // namespace keystride
