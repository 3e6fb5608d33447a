#pragma once

#include "gameplay/board_prefabs.h"
#include "platform/core/color.h"

namespace keystride {

class KeystrideGamePlay;
class Transform;

// The run's interface over the board, laid out on a canvas of the reference size. Each piece has
// a place of its own in a band across the top, one under the other: the score, the star and crown
// rows, the encouragement word, the "endless" banner; so none is ever drawn over another. Texts
// have a halo of the board's colour, which keeps them legible over tiles. Below the band: the
// start overlay with the song card, and the stop button of listen mode. Build hands every piece
// to the run, which shows and hides them.
class RunHud {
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

  static void Build(Transform& canvas, KeystrideGamePlay& run);

 private:
  static void BuildScore(Transform& canvas, KeystrideGamePlay& run);
  static void BuildRecordRows(Transform& canvas, KeystrideGamePlay& run);
  static void BuildBanners(Transform& canvas, KeystrideGamePlay& run);
  static void BuildStartOverlay(Transform& canvas, KeystrideGamePlay& run);
};

}  // namespace keystride
