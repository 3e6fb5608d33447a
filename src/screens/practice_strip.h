#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/vector.h"

namespace keystride {

class Button;
class GameObject;
class ScrollList;
class Transform;

// The practice screen's strip of a song's tiles: one mark a tile, numbered from 1, each wide
// enough for a finger whatever the song's length. A song of more tiles than the strip shows at
// once scrolls: under the finger, a page at a time with the arrows at the strip's ends, and a
// stretch at a time with the row of parts above the strip (each named by its first tile).
class PracticeStrip : public Component {
 public:
  static constexpr int32_t SHOWN_TILES = 8;
  static constexpr int32_t MAX_PARTS = 10;
  static constexpr float MARK_PITCH = 92;  // 46 px on a 540-wide screen
  static constexpr float MARK_HEIGHT = 88;
  static constexpr float PART_HEIGHT = 88;
  static constexpr float PART_ABOVE = 105;  // from the strip's centre to the parts'
  // The marks and an arrow at each end.
  static constexpr float WIDTH = MARK_PITCH * (SHOWN_TILES + 2);

  // The strip centred at `position`, its parts above it.
  static PracticeStrip& Build(Transform& parent, Vector2 position);

  // Shows marks for `count` tiles (none for 0) from the first one on.
  void SetTileCount(int32_t count);
  int32_t TileCount() const { return count_; }
  // Lights tiles `from` to `to` (numbers from 1; none when `from` is 0), and the parts that hold
  // any of them.
  void Light(int32_t from, int32_t to);
  // Scrolls part `part` (from 0) to the strip's left edge.
  void ShowPart(int32_t part);
  // Scrolls by `pages` of SHOWN_TILES tiles, forward or back, as far as the song goes.
  void TurnPage(int32_t pages);

  // A mark was tapped: the tile's number.
  Event<int32_t> OnTileTapped;

 private:
  int32_t TilesPerPart() const;
  void BuildParts();
  void InitializeMark(GameObject& mark, int realIndex);
  void ColourParts();

  ScrollList* list_ = nullptr;
  Transform* partsRow_ = nullptr;
  std::vector<Button*> parts_;
  std::vector<GameObject*> arrows_;
  int32_t count_ = 0;
  int32_t from_ = 0;
  int32_t to_ = 0;
};

}  // namespace keystride
