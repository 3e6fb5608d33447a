#include "gameplay/tile_melody.h"

#include <algorithm>

namespace keystride {

std::vector<int> TileMelody::KeysOf(const std::vector<NoteData>& melody, const TileData& tile) {
  const auto start = static_cast<int32_t>(tile.startTimeInTicks);
  // The group of notes that made the tile starts at the last tick at or before the tile's.
  auto after =
      std::upper_bound(melody.begin(), melody.end(), start,
                       [](int32_t tick, const NoteData& note) { return tick < note.tickAppear; });
  if (after == melody.begin()) return {};
  const int32_t tick = std::prev(after)->tickAppear;
  auto first = after;
  while (first != melody.begin() && std::prev(first)->tickAppear == tick) --first;
  std::vector<int> keys;
  for (auto note = first; note != after; ++note) keys.push_back(note->nodeID);
  if (tile.subType == TileType::Dual && keys.size() == 2) {
    return {keys[start == tick ? 0 : 1]};
  }
  if (tile.subType != TileType::Big && keys.size() > 1) return {keys.front()};
  return keys;
}

}  // namespace keystride
