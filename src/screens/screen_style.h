#pragma once

#include <string>

#include "gameplay/board_prefabs.h"
#include "gameplay/run_hud.h"
#include "platform/core/color.h"
#include "platform/core/vector.h"

namespace keystride {

class Button;
class GameObject;
class Image;
class Label;
class Transform;

// The screens' look, one family with the board: its paper, ink, blue and red, rounded cards,
// and icons drawn from the Latin font so that they show in every language.
class ScreenStyle {
 public:
  static constexpr Color kPaper = BoardPrefabs::kBoard;
  static constexpr Color kCard = Color::Rgb(0xffffff);
  static constexpr Color kCardLocked = Color::Rgb(0xe9e5db);
  static constexpr Color kInk = BoardPrefabs::kTile;
  static constexpr Color kMuted = RunHud::kMuted;
  static constexpr Color kLine = BoardPrefabs::kColumnLine;
  static constexpr Color kAccent = BoardPrefabs::kStart;
  static constexpr Color kHot = BoardPrefabs::kRed;
  static constexpr Color kNew = BoardPrefabs::kBonus;
  static constexpr Color kStar = RunHud::kStar;
  static constexpr Color kCrown = RunHud::kCrown;
  static constexpr Color kIconOff = RunHud::kIconOff;
  static constexpr Color kLife = Color::Rgb(0xe5484d);
  static constexpr Color kDiamond = Color::Rgb(0x3aa0e8);

  static constexpr const char* HEART = "\u2665";
  static constexpr const char* DIAMOND = "\u25c6";
  static constexpr const char* STAR = RunHud::STAR;
  static constexpr const char* CROWN = RunHud::CROWN;
  static constexpr const char* GEAR = "\u2699";
  static constexpr const char* PLAY = "\u25b6";
  static constexpr const char* CROSS = "\u2715";
  static constexpr const char* CHECK = "\u2713";

  static constexpr float kRowHeight = 194;
  // The least height of anything pressed: 88 pixels on a 540 × 960 screen.
  static constexpr float kTouch = 176;
  static constexpr float kCardRadius = 36;
  static constexpr const char* ICON_FONT = "Fonts/fontLatin";

  // A paper background over the whole reference canvas.
  static void AddBackground(Transform& root);
  // A glyph of the Latin font, whatever the language's font is.
  static Label& AddIcon(Transform& parent, std::string name, Vector2 position, float size,
                        const char* glyph, Color color);
  // A flat label aligned to the left of its rect.
  static Label& AddText(Transform& parent, std::string name, Vector2 position, Vector2 size,
                        float fontSize, Color color, std::string key = {});
  // A rounded button whose caption is the localised text of `key`.
  static Button& AddButton(Transform& parent, std::string name, Vector2 position, Vector2 size,
                           const std::string& key, Color color);
  // The caption label of a button made by the UI builder.
  static Label& CaptionOf(Button& button);
  // The pattern with its "{0}" replaced by the value.
  static std::string FillIn(std::string pattern, const std::string& value);
  // Gives a popup's root its size and card.
  static void MakePanel(GameObject& root, Vector2 size);
  // A popup's title, on one line, drawn smaller when the language's words are long; keep it
  // clear of the close button, whose face would hide its ends.
  static Label& AddTitle(Transform& card, std::string key, Vector2 position, float width);
  // The cross button, named "Close", in a popup's corner.
  static Button& AddCloseButton(Transform& card, Vector2 position);
};

}  // namespace keystride
