/*
 * Decides what one press does, without changing the board it is given. Points are tested in a
 * fixed order: start tile, playable tiles, bonuses, any picture, wrong cell, resume; the first
 * match wins. Key presses are first turned into a tile or a cell, and a column key that finds no
 * playable tile falls back to the point rules. Tile indexes in the result refer to the board
 * passed in, so they hold only while its lists stay unchanged.
 */
#include "gameplay/touch_router.h"

#include <algorithm>

namespace keystride {
namespace {

// Continue belongs here because a press on a tile in a paused run both resumes it and plays the
// tile.
bool Plays(GameState state) {
  return state == GameState::Playing || state == GameState::Continue ||
         state == GameState::AutoPlay;
}

// Continue is left out, so a press on an empty cell of a paused run resumes it instead of failing
// it.
bool Fails(GameState state) {
  return state == GameState::Playing || state == GameState::AutoPlay;
}

bool StartAnswers(const RouterBoard& board) {
  return board.startShown && board.state != GameState::Playing;
}

TouchAction Action(TouchAction::Kind kind, int32_t tile, Vector2 point, bool resume, bool ripple) {
  TouchAction action;
  action.kind = kind;
  action.tile = tile;
  action.point = point;
  action.resume = resume;
  action.ripple = ripple;
  return action;
}

// The index must be valid, as it is used unchecked; both routes pass only tiles that CanPlay has
// accepted.
TouchAction Play(const RouterBoard& board, int32_t index, Vector2 point) {
  const bool isLong = board.tiles[static_cast<size_t>(index)].isLong;
  return Action(isLong ? TouchAction::Kind::HoldTile : TouchAction::Kind::PlayTile, index, point,
                board.state == GameState::Continue, true);
}

TouchAction PressStart(const RouterBoard& board, Vector2 point) {
  // An unclickable start tile still swallows the press, so nothing behind it is tried.
  if (!board.start.clickable) return Action(TouchAction::Kind::None, -1, point, false, false);
  return Action(TouchAction::Kind::PressStart, -1, point, false, false);
}

// A key's point in a column of the lowest row still to play (the view's foot when none is).
Vector2 CellOf(const RouterBoard& board, int32_t column) {
  // The middle of the column: column 2 gives 272 * 2.5 = 680.
  const float x = TouchRouter::COLUMN_WIDTH * (static_cast<float>(column) + 0.5f);
  const int32_t k = TouchRouter::FirstClickable(board);
  const float y =
      k < 0 ? board.view.y + TouchRouter::KEY_HEIGHT_IN_ROW
            : board.tiles[static_cast<size_t>(k)].picture.y + TouchRouter::KEY_HEIGHT_IN_ROW;
  return {x, y};
}

}  // namespace

int32_t TouchRouter::FirstClickable(const RouterBoard& board) {
  for (size_t i = 0; i < board.tiles.size(); ++i) {
    if (board.tiles[i].clickable) return static_cast<int32_t>(i);
  }
  return -1;
}

bool TouchRouter::CanPlay(const RouterBoard& board, int32_t index) {
  const int32_t k = FirstClickable(board);
  const auto n = static_cast<int32_t>(board.tiles.size());
  if (k < 0 || index < 0 || index >= n) return false;
  // Being in place is not enough to answer: the tile at k - 1 is already played, since k is the
  // first clickable one, so callers test clickable as well.
  if (index == k) return true;
  // A chord's partner stands next to it in placement order.
  return board.tiles[static_cast<size_t>(k)].chord && (index == k - 1 || index == k + 1);
}

bool TouchRouter::IsWrongCell(const RouterBoard& board, Vector2 p) {
  if (p.y <= board.start.picture.y + START_ROW_HEIGHT) return false;
  const size_t rows = std::min<size_t>(board.tiles.size(), WRONG_TOUCH_ROWS);
  for (size_t i = 0; i < rows; ++i) {
    const Rect& cell = board.tiles[i].picture;
    if (p.y < cell.y || p.y > cell.yMax()) continue;
    // The first tile whose height spans the point decides for the whole row. In a chord row the
    // partner's cell therefore counts as wrong here, which is why callers rule out points on a
    // picture beforehand.
    return p.x < cell.x || p.x > cell.x + COLUMN_WIDTH;
  }
  return false;
}

TouchAction TouchRouter::Route(const RouterBoard& board, const BoardPress& press) {
  if (press.kind == BoardPress::Kind::Point) return RoutePoint(board, press.point);
  return RouteKey(board, press);
}

TouchAction TouchRouter::RoutePoint(const RouterBoard& board, Vector2 p) {
  using Kind = TouchAction::Kind;
  const TouchAction none = Action(Kind::None, -1, p, false, false);
  // Comes before the state test, because the start tile also answers in states in which no tile
  // can be played.
  if (StartAnswers(board) && board.start.area.Contains(p)) return PressStart(board, p);
  if (!Plays(board.state)) return none;
  const bool resume = board.state == GameState::Continue;
  // Only a tile that can still be played answers; of two, the one drawn under the finger.
  int32_t best = -1;
  for (size_t i = 0; i < board.tiles.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    if (!board.tiles[i].clickable || !board.tiles[i].area.Contains(p) || !CanPlay(board, index)) {
      continue;
    }
    // Touch areas are larger than pictures and may overlap. A later tile replaces the earlier
    // choice only if the point is on its picture and not on the other's; otherwise the lower index
    // stays.
    if (best < 0 || (board.tiles[i].picture.Contains(p) &&
                     !board.tiles[static_cast<size_t>(best)].picture.Contains(p))) {
      best = index;
    }
  }
  if (best >= 0) return Play(board, best, p);
  for (size_t i = 0; i < board.bonuses.size(); ++i) {
    if (board.bonuses[i].clickable && board.bonuses[i].area.Contains(p)) {
      return Action(Kind::TakeBonus, static_cast<int32_t>(i), p, resume, true);
    }
  }
  // A tile's picture is never a wrong cell: a played one, or one not yet to play.
  for (const RouterTile& tile : board.tiles) {
    if (tile.picture.Contains(p)) return Action(Kind::TouchTile, -1, p, resume, !tile.isLong);
  }
  for (const RouterTile& bonus : board.bonuses) {
    if (bonus.picture.Contains(p)) return Action(Kind::TouchTile, -1, p, resume, true);
  }
  // Tested after the pictures, so a press on a tile or bonus counts even where it reaches outside
  // the view.
  if (!board.view.Contains(p)) return none;
  if (Fails(board.state) && IsWrongCell(board, p)) {
    return Action(Kind::WrongCell, -1, p, false, false);
  }
  if (resume) return Action(Kind::Resume, -1, p, true, false);
  return none;
}

TouchAction TouchRouter::RouteKey(const RouterBoard& board, const BoardPress& press) {
  using Kind = TouchAction::Kind;
  const int32_t k = FirstClickable(board);
  auto playable = [&](auto matches) {
    // The lowest tile is tried first, so it wins when several match. With no clickable tile k is
    // -1 and the list still offers index 0, which CanPlay then refuses.
    for (int32_t i : {k, k - 1, k + 1}) {
      if (i >= 0 && CanPlay(board, i) && board.tiles[static_cast<size_t>(i)].clickable &&
          matches(board.tiles[static_cast<size_t>(i)])) {
        return i;
      }
    }
    return -1;
  };
  switch (press.kind) {
    case BoardPress::Kind::Column: {
      const Vector2 cell = CellOf(board, press.column);
      if (StartAnswers(board)) {
        if (board.start.column == press.column) return PressStart(board, cell);
        // While the start tile waits, a key for another column does nothing, whatever tiles stand
        // there.
        return Action(Kind::None, -1, cell, false, false);
      }
      if (!Plays(board.state)) return Action(Kind::None, -1, cell, false, false);
      const int32_t i = playable([&](const RouterTile& t) { return t.column == press.column; });
      if (i >= 0)
        return Play(board, i,
                    {cell.x, board.tiles[static_cast<size_t>(i)].picture.y + KEY_HEIGHT_IN_ROW});
      // With no playable tile in the column, the key acts like a finger on that cell: it may take
      // a bonus, ripple on a played tile, fail the run or resume it.
      return RoutePoint(board, cell);
    }
    case BoardPress::Kind::Lowest:
    case BoardPress::Kind::FirstNote: {
      if (StartAnswers(board)) return PressStart(board, board.start.picture.center());
      // Leaving here when k is negative is what makes indexing tiles with k further down valid.
      if (!Plays(board.state) || k < 0) {
        const bool resume = board.state == GameState::Continue;
        return Action(resume ? Kind::Resume : Kind::None, -1, {}, resume, false);
      }
      const int32_t i =
          press.kind == BoardPress::Kind::Lowest
              ? k
              : playable([&](const RouterTile& t) { return t.firstNote == press.note; });
      // Lowest always succeeds here, so only an unmatched FirstNote goes on to the search for a
      // wrong cell.
      if (i >= 0) {
        const Rect& cell = board.tiles[static_cast<size_t>(i)].picture;
        return Play(board, i, {cell.center().x, cell.y + KEY_HEIGHT_IN_ROW});
      }
      // A note no playable tile starts with: a wrong cell of the lowest row, the first free one.
      const Rect& lowest = board.tiles[static_cast<size_t>(k)].picture;
      // If the lowest tile fills column 0 with its bottom edge at 960, the point (136, 1320) is
      // taken and column 1 gives (408, 1320), the place where the run fails.
      for (int32_t column = 0; column < COLUMNS; ++column) {
        const Vector2 cell{COLUMN_WIDTH * (static_cast<float>(column) + 0.5f),
                           lowest.y + KEY_HEIGHT_IN_ROW};
        bool taken = false;
        for (const RouterTile& tile : board.tiles) taken |= tile.picture.Contains(cell);
        if (taken) continue;
        if (Fails(board.state) && IsWrongCell(board, cell)) {
          return Action(Kind::WrongCell, -1, cell, false, false);
        }
        // Only the first free column is tried; if it is no wrong cell, as in the start tile's row,
        // the press resumes a paused run or does nothing.
        break;
      }
      const bool resume = board.state == GameState::Continue;
      return Action(resume ? Kind::Resume : Kind::None, -1, {}, resume, false);
    }
    case BoardPress::Kind::Point:
      break;
  }
  return RoutePoint(board, press.point);
}

}  // namespace keystride
