#pragma once

#include "song/song_data_model.h"

namespace keystride {

// The ranges of a catalogue row's values, beyond being numbers at all: what the game can play
// and sell. The game and the content tool read catalogues through these rules alike.
class CatalogueRules {
 public:
  // Throws CellError naming the column and the value of the first one out of its range.
  static void Check(const SongDataModel& song);
};

}  // namespace keystride
