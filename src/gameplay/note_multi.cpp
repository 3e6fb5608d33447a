/*
 * Takes a long tile from setup through press and fill to completion. Press plays the note and
 * refuses further presses, OnShowUIWhenPress places the fill, and IncreaseActiveHeight raises it
 * with the board until it reaches the view's height and OnReleaseTouch pays the rest. isFinish is
 * set at the press, isMoveComplete at the top, so they mark different stages. In a listening run
 * Update drives the fill; otherwise the calls come from outside the tile.
 */
#include "gameplay/note_multi.h"

#include <algorithm>
#include <unordered_map>

#include "gameplay/in_game_ui_controller.h"
#include "gameplay/note_touch_effect_management.h"
#include "gameplay/tile_play.h"
#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/render/ui_rect.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/image.h"

namespace keystride {

const std::string& NoteMulti::ScoreText(int32_t score) {
  static std::unordered_map<int32_t, std::string> listScoreText;
  // The returned reference stays valid as the cache grows, because an unordered_map does not move
  // its elements.
  auto [it, added] = listScoreText.try_emplace(score);
  if (added) it->second = "+" + std::to_string(score);
  return it->second;
}

void NoteMulti::SetLongParts(const LongParts& parts) {
  bgSprite = parts.body;
  sprite43Ratio = parts.wideBody;
  objActive = parts.fill;
  tailSprite = parts.fillPicture;
  headSprite = parts.head;
  spriteHead = parts.headColors;
  blinkEffect = parts.blink;
  _tmScore = parts.score;
  pictureInset = parts.pictureInset;
  pictureColor = parts.pictureColor;
}

void NoteMulti::Setup(const TileData& tile, Vector3 spawn, int32_t index, int32_t column,
                      int32_t viewHeight) {
  // The base returns early for a tile that is not Normal, so the touch area, height, flags and
  // fades are set again below.
  NoteSimple::Setup(tile, spawn, index, column, viewHeight);
  StopFades();
  if (_tmScore) {
    // A view used before may still be fading its score; the fade must stop before the alpha is
    // restored, or it would go on lowering it.
    engine().Service<TweenManager>().Kill(_tmScore->gameObject());
    _tmScore->text = ScoreText(tile.score);
    _tmScore->color.a = 1;
    _tmScore->gameObject().SetActive(false);
    _tmScore->transform().localPosition = {LABEL_X, static_cast<float>(viewHeight) + LABEL_ABOVE,
                                           0};
  }
  if (bgSprite && board->Scale() <= WIDE_SCREEN_SCALE) bgSprite->color = sprite43Ratio;
  height = viewHeight;
  // The touch area covers the whole picture, however tall.
  FitTouchArea(100, std::max(BASE_LONG_COLLIDER_HEIGHT, static_cast<float>(height)));
  for (Image* picture : {_sprite, bgSprite}) {
    if (picture)
      UIRect::Of(picture->gameObject()).size.y = static_cast<float>(height) - pictureInset;
  }
  // Also undoes the fade to 0.25 left by an earlier completion.
  if (_sprite) _sprite->color = pictureColor;
  if (objActive) objActive->SetActive(false);
  if (headSprite) headSprite->color = spriteHead[0];
  cacheYHeight = 0;
  isClickable = true;
  isFinish = false;
  isMoveComplete = false;
  isActiveAuto = false;
  SetPictureShown(true);
  if (bgSprite) bgSprite->SetEnabled(true);
  if (blinkEffect) blinkEffect->SetActive(false);
}

void NoteMulti::Reset() {
  NoteSimple::Reset();
  if (blinkEffect) blinkEffect->SetActive(false);
}

void NoteMulti::Press(const TouchCover* touch) {
  // PlayTile takes the volume from this copy, so it is stored first; a press without a touch
  // clears it and plays at full volume.
  touchCover = touch ? std::optional<TouchCover>(*touch) : std::nullopt;
  if (!isClickable) return;
  isClickable = false;
  isFinish = true;
  isMoveComplete = false;
  if (touch) board->CacheTouchForNote(*touch, *this);
  PlayTile();
  const bool listening = run && run->Listening();
  // From here Update raises the fill, with no finger needed.
  if (listening) isActiveAuto = true;
  if (blinkEffect) blinkEffect->SetActive(true);
  if (!listening && touch && touchKeepEffect) {
    touchKeepEffect->OnTouchDown(gameObject(), *touch);
  }
}

void NoteMulti::OnShowUIWhenPress(Vector3 position) {
  // A finger 300 above the tile's foot starts the fill at 460; one 100 above would give 260, which
  // is raised to 320.
  cacheYHeight = std::max(position.y + FILL_ABOVE_FINGER - Bottom(), MIN_FILL);
  SetupActiveHeight();
  if (objActive) objActive->SetActive(true);
}

void NoteMulti::SetupActiveHeight() {
  // The drawn height stops at the view's height even when cacheYHeight has run past it. The
  // picture is shorter than the view by pictureInset, and the clamp at zero keeps a small fill
  // from getting a negative size.
  const float h = std::min(cacheYHeight, static_cast<float>(height));
  if (tailSprite) UIRect::Of(tailSprite->gameObject()).size.y = std::max(h - pictureInset, 0.0f);
  if (headSprite) headSprite->transform().localPosition.y = h;
}

void NoteMulti::IncreaseActiveHeight(float dy) {
  // Out of play (a failure being shown, paused) the board stands still, and so does the fill.
  if (!run || !run->BoardScrolls()) return;
  // Brings the board's movement into the tile's own units: at scale 0.5 a dy of 10 adds 20.
  cacheYHeight += dy / board->Scale();
  if (cacheYHeight >= static_cast<float>(height)) {
    if (headSprite) headSprite->color = spriteHead[1];
    SetupActiveHeight();
    OnReleaseTouch();
    return;
  }
  SetupActiveHeight();
}

void NoteMulti::OnReleaseTouch() {
  // cacheYHeight stays at or past the top, so a further increase lands here again; the flag keeps
  // the score from being paid twice.
  if (isMoveComplete) return;
  isMoveComplete = true;
  if (_tmScore) _tmScore->gameObject().SetActive(true);
  // The press accounts for one point, so a tile with score 5 pays 4 here.
  if (data && run) run->LongTileCompleted(data->score - 1);
  EffectWhenFinish();
  if (blinkEffect) blinkEffect->SetActive(false);
}

void NoteMulti::EffectWhenFinish() {
  if (bgSprite) bgSprite->SetEnabled(false);
  if (objActive) objActive->SetActive(false);
  auto& tweens = engine().Service<TweenManager>();
  // The picture stays faintly visible, unlike a short tile's, which fades out completely.
  if (_sprite) tweens.Fade(*_sprite, 0.25f, 0.1);
  if (_tmScore) tweens.Fade(*_tmScore, 0.1f, 0.5);
}

void NoteMulti::OnKeepTouchEnd() {
  if (blinkEffect) blinkEffect->SetActive(false);
  if (touchKeepEffect) touchKeepEffect->OnTouchUp(gameObject());
}

void NoteMulti::Update() {
  // Completion sets isMoveComplete, which ends this without clearing isActiveAuto; Setup clears
  // both.
  if (isActiveAuto && !isMoveComplete) IncreaseActiveHeight(board->CacheDeltaMove().y);
}

}  // namespace keystride
