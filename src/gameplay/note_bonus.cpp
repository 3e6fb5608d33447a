/*
 * Pays the tile's bonus through the run and fades the picture, with isClickable cleared first so a
 * repeated press pays nothing.
 */
#include "gameplay/note_bonus.h"

#include "achievements/achievement_helper.h"
#include "gameplay/keystride_game_play.h"

namespace keystride {

void NoteBonus::Press(const TouchCover* /*touch*/) {
  if (!isClickable) return;
  isClickable = false;
  isFinish = true;
  Gameplay().ProcessBonusTile(bonusType);
  NoteSimple::EffectWhenFinish();
  AchievementHelper::Instance().LogAchievement("pickDiamondInGame");
}

}  // namespace keystride
