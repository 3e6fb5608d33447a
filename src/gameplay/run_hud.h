#pragma once

#include "gameplay/board_prefabs.h"
#include "platform/core/color.h"

namespace keystride {

class KeystrideGamePlay;
class Transform;

// The run's interface over the board, laid out on a canvas of the reference size: the score on
// top, the star and crown rows under it, the encouragement word, the "endless" banner, the start
// overlay with the song card, and the stop button of listen mode. Build hands every piece to the
// run, which shows and hides them.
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

  static void Build(Transform& canvas, KeystrideGamePlay& run);

 private:
  static void BuildScore(Transform& canvas, KeystrideGamePlay& run);
  static void BuildRecordRows(Transform& canvas, KeystrideGamePlay& run);
  static void BuildBanners(Transform& canvas, KeystrideGamePlay& run);
  static void BuildStartOverlay(Transform& canvas, KeystrideGamePlay& run);
};

}  // namespace keystride
