#pragma once

#include <string>
#include <vector>

#include "gameplay/board_prefabs.h"
#include "gameplay/info_tile.h"
#include "gameplay/record_view.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/label.h"
#include "platform/time/tween.h"

namespace keystride {

class GameObject;
class GamePlayEffects;
class InfoTile;
class KeystrideGamePlay;
class Label;
class RecordView;
class Transform;
struct SongDataModel;

// The run's interface over the board, laid out on a canvas of the reference size. Each piece has
// a place of its own in a band across the top, one under the other: the score, the star and crown
// rows, the encouragement word, the "endless" banner; so none is ever drawn over another. Texts
// have a halo of the board's colour, which keeps them legible over tiles. Below the band: the
// start overlay with the song card, and the stop button of listen mode. The HUD shows and hides
// its pieces as the run's events tell it (Attach); the run holds none of them. Any piece may be
// absent.
class RunHud : public Component {
 public:
  static constexpr Color kScore = BoardPrefabs::kRed;
  static constexpr Color kInk = BoardPrefabs::kTile;
  static constexpr Color kMuted = Color::Rgb(0x6b6658);
  static constexpr Color kIconOff = Color::Rgb(0xcfc8b8);
  static constexpr Color kStar = Color::Rgb(0xf2b01e);
  static constexpr Color kCrown = Color::Rgb(0xe08a00);
  static constexpr const char* STAR = "\u2605";
  static constexpr const char* CROWN = "\u265b";
  // The band's places, from the top (canvas units from the centre).
  static constexpr float SCORE_Y = 820;
  static constexpr float RECORD_Y = 690;
  static constexpr float COURAGE_Y = 576;
  static constexpr float ENDLESS_Y = 446;
  static constexpr float CARD_Y = 330;
  static constexpr float CONTINUE_HINT_Y = 200;

  static constexpr float RECORD_FADE = 0.25f;
  static constexpr float RECORD_SHOWN = 1.25f;  // an award stays shown this long

  // Builds every piece on `canvas`, in a HUD attached to `run`.
  static RunHud& Build(Transform& canvas, KeystrideGamePlay& run);
  // Follows the run's events. Once.
  void Attach(KeystrideGamePlay& run);
  // The scene's effects: the encouragement's animation plays with each new word.
  void SetEffects(GamePlayEffects* effects) { effects_ = effects; }

  // The pieces; any may be absent, or go before the HUD.
  Handle<Label> score;
  Handle<Label> courage;
  std::vector<std::string> courageWords;  // encouragement words, one per colour
  std::vector<Color> courageColors;
  Handle<RecordView> stars;
  Handle<RecordView> crowns;
  Handle<GameObject> endless;       // the "endless" banner after the third star
  Handle<GameObject> stopAutoPlay;  // shown in listen mode
  Handle<GameObject> continueHint;  // while the board waits for a touch to play on
  Handle<InfoTile> infoTile;
  Handle<GameObject> startOverlay;

 private:
  void OnReset(const SongDataModel& song);
  // `scoreless`: listen mode or a practice, which score nothing and end at the stop button.
  void OnStarted(bool scoreless);
  void OnScoreChanged(int32_t value, int32_t points);
  void OnAward(int32_t count);
  void OnWaiting();
  void ShowRecordFor(RecordView* view, int32_t icons, Tween& hide);
  void HideRecord(RecordView* view, Tween& hide);
  void BuildScore(Transform& canvas);
  void BuildRecordRows(Transform& canvas);
  void BuildBanners(Transform& canvas, KeystrideGamePlay& run);
  void BuildStartOverlay(Transform& canvas);

  GamePlayEffects* effects_ = nullptr;
  bool attached_ = false;
  Tween starsHide_;
  Tween crownsHide_;
  Tween endlessHide_;
};

}  // namespace keystride
