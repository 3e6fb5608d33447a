#pragma once

#include <cstdint>
#include <vector>

#include "gameplay/game_state.h"
#include "platform/core/rect.h"
#include "platform/core/vector.h"

namespace keystride {

// One tile view as the touch router sees it, in board units (x to the right, y upward, column c
// starting at x = COLUMN_WIDTH c).
struct RouterTile {
  Rect picture;  // what is drawn: the column's cell over the view's height
  Rect area;     // the touch area, wider and taller than the picture
  int32_t column = 0;
  int32_t firstNote = -1;  // the first note the tile sounds, -1 for none
  bool clickable = true;   // not yet played
  bool chord = false;      // one of the two tiles of a chord row
  bool isLong = false;
};

// The board at the moment of a press: the run's state and the views on it, lowest first.
struct RouterBoard {
  GameState state = GameState::Invalid;
  std::vector<RouterTile> tiles;    // the active tile views, in the order they were placed
  std::vector<RouterTile> bonuses;  // the diamond tiles beside them
  RouterTile start;                 // the start tile
  bool startShown = false;          // on the board and not yet pressed
  // The board's visible area: a press elsewhere is nobody's.
  Rect view{-1e9f, -1e9f, 2e9f, 2e9f};
};

// What pressed the board. A finger presses a point; a key of a MIDI keyboard (or of the
// computer's) may press a column, the lowest playable tile, or the tile whose first note it
// plays. Every kind goes through the same rules.
struct BoardPress {
  enum class Kind { Point, Column, Lowest, FirstNote };
  Kind kind = Kind::Point;
  Vector2 point;       // Point: board units
  int32_t column = 0;  // Column
  int32_t note = -1;   // FirstNote

  static BoardPress At(Vector2 board) { return {Kind::Point, board, 0, -1}; }
  static BoardPress InColumn(int32_t column) { return {Kind::Column, {}, column, -1}; }
  static BoardPress LowestTile() { return {Kind::Lowest, {}, 0, -1}; }
  static BoardPress WithFirstNote(int32_t note) { return {Kind::FirstNote, {}, 0, note}; }
};

// What a press does.
struct TouchAction {
  enum class Kind {
    None,        // nothing: off the board, before the start, or while the run is over
    PressStart,  // the start tile
    PlayTile,    // tile `tile` of RouterBoard::tiles, a short one
    HoldTile,    // tile `tile`, a long one: pressed, then held
    TakeBonus,   // bonus `tile` of RouterBoard::bonuses
    TouchTile,   // a tile's picture that cannot be played: only the touch's ripple
    WrongCell,   // an empty cell beside the lowest tiles: the run fails at `point`
    Resume,      // a paused run (Continue) goes on; nothing else
  };
  Kind kind = Kind::None;
  int32_t tile = -1;
  Vector2 point;        // board units: where the press landed (for a key: the cell it means)
  bool resume = false;  // the run was in Continue: it goes on before the action
  bool ripple = false;  // a touch ripple shows at `point`

  bool operator==(const TouchAction&) const = default;
};

// The decision of a press on the board, as pure rules: no scene, no physics. Only a tile that
// can still be played answers: the lowest clickable tile and its chord partner (a bonus tile
// while it is clickable, the start tile before the run starts). A press outside their touch
// areas on another tile's picture only ripples; on an empty cell in the row of one of the
// lowest WRONG_TOUCH_ROWS tiles, above the start tile's row, it fails the run while it plays.
class TouchRouter {
 public:
  static constexpr float COLUMN_WIDTH = 272;
  static constexpr int32_t COLUMNS = 4;
  static constexpr int32_t WRONG_TOUCH_ROWS = 6;
  static constexpr float START_ROW_HEIGHT = 480;  // no wrong cell in the start tile's row
  // Where a key press lands in its row: this far above the row's bottom edge.
  static constexpr float KEY_HEIGHT_IN_ROW = 360;

  static TouchAction Route(const RouterBoard& board, const BoardPress& press);

  // The index of the lowest tile still to play, -1 for none.
  static int32_t FirstClickable(const RouterBoard& board);
  // Whether tile `index` is in the place of a tile to play: the lowest clickable one or, when
  // that one is a chord's, either neighbour. Only a clickable one of them answers a press.
  static bool CanPlay(const RouterBoard& board, int32_t index);
  // A press at `p` on an empty cell beside one of the lowest tiles, in its row.
  static bool IsWrongCell(const RouterBoard& board, Vector2 p);

 private:
  static TouchAction RoutePoint(const RouterBoard& board, Vector2 p);
  static TouchAction RouteKey(const RouterBoard& board, const BoardPress& press);
};

}  // namespace keystride
