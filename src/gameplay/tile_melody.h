#pragma once

#include <vector>

#include "song/note_data.h"
#include "song/tile_data.h"

namespace keystride {

// The melody keys a tile stands for: the notes of the song's tile track that made it. A normal
// tile has one, each tile of a two-note chord one of the chord's notes (the first half the first
// note, the second half the second), a three-note chord tile all three.
class TileMelody {
 public:
  // `melody` is the tile track in time order.
  static std::vector<int> KeysOf(const std::vector<NoteData>& melody, const TileData& tile);
};

}  // namespace keystride
