#pragma once

#include <array>
#include <string>

#include "gameplay/note_simple.h"
#include "platform/core/color.h"

namespace keystride {

class GameObject;
class Label;
class NoteTouchEffectManagement;

// A long tile: pressed for one point, then held while its fill climbs with the board; when the
// fill reaches the top the tile pays the rest of its score.
class NoteMulti : public NoteSimple {
 public:
  static constexpr float BASE_LONG_COLLIDER_HEIGHT = 700;
  static constexpr float FILL_ABOVE_FINGER = 160;
  static constexpr float MIN_FILL = 320;
  static constexpr float LABEL_X = 134;
  static constexpr float LABEL_ABOVE = 100;
  static constexpr float WIDE_SCREEN_SCALE = 0.8f;

  void Setup(const TileData& tile, Vector3 spawn, int32_t index, int32_t column,
             int32_t viewHeight) override;
  void Reset() override;
  void Press(const TouchCover* touch) override;
  void OnKeepTouch() override {}
  // Completion: runs once, when the fill reaches the top.
  void OnReleaseTouch() override;
  void EffectWhenFinish() override;
  float GetDistanceAcceptPass() const override { return BASE_LONG_COLLIDER_HEIGHT; }

  // Starts the fill from a board position (the finger, or the origin for automatic presses).
  void OnShowUIWhenPress(Vector3 position);
  void IncreaseActiveHeight(float dy);
  bool IsMoveCompleted() const { return isMoveComplete; }
  // The finger holding the tile was lifted: no more points, the fill stays.
  void OnKeepTouchEnd();

  // The "+N" text of a score, made once per score.
  static const std::string& ScoreText(int32_t score);

  // The parts the prefab made beyond a short tile's.
  struct LongParts {
    Image* body = nullptr;
    Color wideBody = Color::Black();  // the body's colour on wide screens
    GameObject* fill = nullptr;
    Image* fillPicture = nullptr;
    Image* head = nullptr;
    std::array<Color, 2> headColors{};  // idle, completed
    GameObject* blink = nullptr;
    Label* score = nullptr;
    float pictureInset = 0;  // how much shorter than the view its pictures are
    // The picture's own colour, which an untinted picture shows.
    Color pictureColor = Color::White();
  };
  NoteMulti() { isLongNote = true; }
  void SetLongParts(const LongParts& parts);
  // The glow that follows a finger holding the tile.
  void SetTouchGlow(NoteTouchEffectManagement* glow) { touchKeepEffect = glow; }

  // How far the fill has climbed from the view's foot.
  float FillHeight() const { return cacheYHeight; }
  const GameObject* Fill() const { return objActive; }
  const Image* Body() const { return bgSprite; }
  const Image* FillPicture() const { return tailSprite; }
  const Image* Head() const { return headSprite; }
  const Label* ScoreLabel() const { return _tmScore; }

 protected:
  void Update() override;

 private:
  void SetupActiveHeight();

  Image* headSprite = nullptr;
  Image* tailSprite = nullptr;  // the filled part
  Image* bgSprite = nullptr;    // the body
  GameObject* blinkEffect = nullptr;
  NoteTouchEffectManagement* touchKeepEffect = nullptr;
  Color sprite43Ratio = Color::Black();  // body colour on wide screens
  std::array<Color, 2> spriteHead{};     // head: idle, completed
  GameObject* objActive = nullptr;       // the fill
  float cacheYHeight = 0;
  bool isMoveComplete = false;
  bool isActiveAuto = false;
  Label* _tmScore = nullptr;
  float pictureInset = 0;
  Color pictureColor = Color::White();
};

}  // namespace keystride
