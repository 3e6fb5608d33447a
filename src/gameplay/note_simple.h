#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gameplay/touch_cover.h"
#include "platform/core/component.h"
#include "platform/core/vector.h"
#include "song/tile_data.h"

namespace keystride {

class BoxCollider2D;
class Image;
class Label;
class InGameUIController;
class TilePlay;
class Transform;

// A short tile view, and the base of every tile view on the board. Its position is its
// bottom-left corner in board units; its touch area (a box collider on the tile layer) is wider
// and taller than its picture and grows with the speed.
class NoteSimple : public Component {
 public:
  static constexpr float BASE_COLLIDER_WIDTH = 322;
  static constexpr float BASE_COLLIDER_HEIGHT = 480;
  static constexpr float MAX_COLLIDER_EXPAND = 1.2f;
  static constexpr float MAX_COLLIDER_ADDITIONAL_SIZE = 240;
  static constexpr int32_t SHORT_HEIGHT = 480;
  static constexpr float AUTO_PRESS_BELOW = 200;  // listen mode plays a tile this far early
  static constexpr float RESET_MARGIN = 400;      // a played tile is recycled this far below

  // Places the view for `tile` at `spawn` (spawn coordinates, see GameBoard) in `column`.
  virtual void Setup(const TileData& tile, Vector3 spawn, int32_t index, int32_t column,
                     int32_t viewHeight);
  // Parks the view in its pool.
  virtual void Reset();
  void SetupInPool() { Reset(); }
  // Plays the tile; `touch` is the finger that did, none for an automatic press.
  virtual void Press(const TouchCover* touch);
  virtual void OnKeepTouch() {}
  virtual void OnReleaseTouch() {}
  virtual void EffectWhenFinish();
  virtual float GetDistanceAcceptPass() const { return BASE_COLLIDER_HEIGHT; }

  // The screen's bottom edge passing this line misses the tile (or, automatically, plays it).
  float GetTopHeightForPass(bool automatic) const;
  float GetTopHeightForReset() const;
  float Bottom() const;
  bool IsClickable() const { return isClickable; }
  bool GetFinish() const { return isFinish; }
  void SetClickable(bool clickable) { isClickable = clickable; }
  // A practice run lets the tile go by unplayed: it is done with and shows faded.
  void PassUnplayed();
  // Shows or hides the picture (the blink of a missed tile).
  void SetPictureShown(bool shown);

  // The parts the prefab made: the picture, the label that names the tile's keys (none on a
  // bonus or start tile) and the centre of the touch area.
  struct Parts {
    Image* picture = nullptr;
    Label* keyName = nullptr;
    Vector2 colliderOffset;
  };
  void SetParts(const Parts& parts);
  // The board the view is laid out on, the run it tells (none before a run) and the pool it
  // rests in (none for a view that is never pooled).
  void Join(InGameUIController& board, TilePlay* run, Transform* poolRoot);

  // Shows `names` (the keys that play the tile) on the picture, or hides them; a view without
  // its label shows none.
  bool HasKeyName() const { return _noteName != nullptr; }
  void ShowKeyName(const std::string& names);
  void HideKeyName();

  const TileData* Data() const { return data; }
  int32_t TileIndex() const { return tileIndex; }
  int32_t Column() const { return indexColumn; }
  int32_t Height() const { return height; }
  bool IsLongNote() const { return isLongNote; }
  // The finger that played the tile; none for an automatic press.
  const std::optional<TouchCover>& Touch() const { return touchCover; }
  const BoxCollider2D* Box() const { return box; }
  Vector2 ColliderOffset() const { return colliderOffset; }
  const Image* Picture() const { return _sprite; }
  const Label* KeyName() const { return _noteName; }

 protected:
  const TileData* data = nullptr;
  int32_t tileIndex = 0;
  int32_t indexColumn = 0;
  int32_t height = SHORT_HEIGHT;
  bool isClickable = true;
  bool isFinish = false;
  bool isLongNote = false;
  std::optional<TouchCover> touchCover;
  Transform* poolRoot = nullptr;
  BoxCollider2D* box = nullptr;
  Vector2 colliderOffset;
  Image* _sprite = nullptr;
  Label* _noteName = nullptr;           // the key that plays it, when keys play notes
  InGameUIController* board = nullptr;  // where the view is laid out
  TilePlay* run = nullptr;              // the run, as far as a view may reach it

  // Tells the run the tile was played: it sounds, counts and scores it.
  void PlayTile();
  // Sizes the touch area for the run's speed: `extra` is added to the height above ratio 1.
  // The area covers `baseHeight` from the view's foot, and grows by a quarter of the extra
  // below and three quarters above.
  void FitTouchArea(float extra, float baseHeight);
  void StopFades();
};

}  // namespace keystride
