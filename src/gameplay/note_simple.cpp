/*
 * Carries what the tiles share: placement, touch area, the single press and the return to the
 * pool. Join comes before Setup and Reset, which use the board and the pool's root it stores. A
 * press is accepted while isClickable is set; it reports to the run and fades the picture, and the
 * next Setup of a normal tile restores both. Without a run the tile still fades but reports
 * nothing.
 */
#include "gameplay/note_simple.h"

#include <algorithm>

#include "gameplay/in_game_ui_controller.h"
#include "gameplay/tile_play.h"
#include "platform/core/game_object.h"
#include "platform/input/box_collider_2d.h"
#include "platform/render/label.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/image.h"

namespace keystride {

void NoteSimple::Setup(const TileData& tile, Vector3 spawn, int32_t index, int32_t column,
                       int32_t /*viewHeight*/) {
  // Keeps a pointer, not a copy, so the tile data must outlive this use of the view.
  data = &tile;
  tileIndex = index;
  indexColumn = column;
  // The parent is set first because the scale and position below are local to it.
  transform().SetParent(&board->LineRoot());
  transform().localScale = {1, 1, 1};
  transform().localPosition = {InGameUIController::TileWidth * static_cast<float>(column),
                               spawn.y + GameBoard::FixStartHeight, 0};
  if (!box) box = gameObject().GetComponent<BoxCollider2D>();
  // Other types get just their data, place and collider here; NoteMulti does the rest in its own
  // Setup.
  if (tile.type != TileType::Normal) return;
  FitTouchArea(200, BASE_COLLIDER_HEIGHT);
  height = SHORT_HEIGHT;
  isClickable = true;
  isFinish = false;
  // A fade still running from the last use would lower the alpha restored below.
  StopFades();
  SetPictureShown(true);
  if (_sprite) _sprite->color.a = 1;
}

void NoteSimple::FitTouchArea(float extra, float baseHeight) {
  if (!box) return;
  const float r = run ? run->SpeedRatio() : 1;
  float width = BASE_COLLIDER_WIDTH;
  float e = 0;
  if (r > 0) {
    // Faster runs get a larger area, up to a cap. At r = 1 the first term is 0, so a short tile's
    // e is its extra 200; below 1 the term is negative, which the later clamp keeps from shrinking
    // the base height.
    e = std::min((r - 1) * MAX_COLLIDER_ADDITIONAL_SIZE, MAX_COLLIDER_ADDITIONAL_SIZE) + extra;
    width = r < MAX_COLLIDER_EXPAND ? r * BASE_COLLIDER_WIDTH
                                    : MAX_COLLIDER_EXPAND * BASE_COLLIDER_WIDTH;
  }
  // A ramp starts at a crawl, so r can be tiny: the area must still cover the picture.
  width = std::max(width, InGameUIController::TileWidth);
  e = std::max(e, 0.0f);
  box->size = {width, e + baseHeight};
  // Puts a quarter of e below the tile's foot and the rest above its base height: with e = 200 the
  // area reaches 50 below and 150 above.
  box->offset = Vector2{colliderOffset.x, baseHeight / 2 + e / 4};
}

void NoteSimple::Reset() {
  transform().SetParent(poolRoot);
  transform().localScale = {1, 1, 1};
  transform().localPosition = {0, 0, 0};
  isFinish = false;
  isClickable = true;
}

void NoteSimple::Press(const TouchCover* touch) {
  touchCover = touch ? std::optional<TouchCover>(*touch) : std::nullopt;
  if (!isClickable) return;
  isClickable = false;
  isFinish = true;
  PlayTile();
  EffectWhenFinish();
}

void NoteSimple::PlayTile() {
  // A press without a touch plays at full volume.
  if (run) run->TilePlayed(data, touchCover ? touchCover->volume : 1.0f);
}

void NoteSimple::PassUnplayed() {
  // Closes a missed tile to later presses; the dimmed picture lasts until Setup restores it.
  isClickable = false;
  isFinish = true;
  if (_sprite) _sprite->color.a = 0.35f;
}

void NoteSimple::EffectWhenFinish() {
  if (_sprite) engine().Service<TweenManager>().Fade(*_sprite, 0, 0.05);
}

void NoteSimple::SetParts(const Parts& parts) {
  _sprite = parts.picture;
  _noteName = parts.keyName;
  colliderOffset = parts.colliderOffset;
}

void NoteSimple::Join(InGameUIController& layout, TilePlay* play, Transform* pool) {
  board = &layout;
  run = play;
  poolRoot = pool;
}

void NoteSimple::ShowKeyName(const std::string& names) {
  if (!_noteName) return;
  _noteName->gameObject().SetActive(true);
  _noteName->text = names;
}

void NoteSimple::HideKeyName() {
  if (_noteName) _noteName->gameObject().SetActive(false);
}

float NoteSimple::Bottom() const {
  return transform().localPosition.y;
}

float NoteSimple::GetTopHeightForPass(bool automatic) const {
  // The automatic line lies below the foot, the player's above it. NoteMulti accepts 700, so with
  // its foot at 1000 the line is at 1700.
  return automatic ? Bottom() - AUTO_PRESS_BELOW : Bottom() + GetDistanceAcceptPass();
}

float NoteSimple::GetTopHeightForReset() const {
  // Measured from the view's top edge, so a taller tile has a higher line.
  return Bottom() + static_cast<float>(height) + RESET_MARGIN;
}

void NoteSimple::SetPictureShown(bool shown) {
  if (_sprite) _sprite->SetEnabled(shown);
}

void NoteSimple::StopFades() {
  // Callers set the alpha or colour after this, so that no running fade overwrites it.
  if (_sprite) engine().Service<TweenManager>().Kill(_sprite->gameObject());
}

}  // namespace keystride
