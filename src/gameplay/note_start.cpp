/*
 * Lets one press through to start the run and then hides the tile; isClickable is the gate that
 * Press checks, SetLoading closes while loading, and ResetForNewGame opens again along with the
 * tile's activity and opacity.
 */
#include "gameplay/note_start.h"

#include "gameplay/tile_play.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"

namespace keystride {

void NoteStart::Press(const TouchCover* /*touch*/) {
  if (!isClickable) return;
  if (run) run->StartPressed();
  isClickable = false;
  gameObject().SetActive(false);
}

void NoteStart::ResetForNewGame() {
  gameObject().SetActive(true);
  if (_sprite) _sprite->color.a = 1;
  isClickable = true;
  isFinish = false;
}

void NoteStart::SetLoading(bool loading) {
  isClickable = !loading;
  if (textStart) textStart->SetActive(!loading);
  if (loadingAnimation) loadingAnimation->SetActive(loading);
}

void NoteStart::SetCaptions(GameObject& start, GameObject& loading) {
  textStart = &start;
  loadingAnimation = &loading;
}

}  // namespace keystride
