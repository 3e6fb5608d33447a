#pragma once

#include <memory>
#include <vector>

#include "song/song_data_model.h"

namespace keystride {

// The songs a run unlocked, carried to the unlock popup.
struct NewlyUnlockedSongModel {
  std::vector<std::shared_ptr<SongDataModel>> newlyUnlockedSongs;
};

}  // namespace keystride
