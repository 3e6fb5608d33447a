/*
 * The first press pays the bonus without playing a note, then runs the short tile's fade.
 */
#include "gameplay/note_bonus.h"

#include "gameplay/tile_play.h"

namespace keystride {

void NoteBonus::Press(const TouchCover* /*touch*/) {
  if (!isClickable) return;
  isClickable = false;
  isFinish = true;
  if (run) run->BonusTaken(bonusType);
  NoteSimple::EffectWhenFinish();
}

}  // namespace keystride
