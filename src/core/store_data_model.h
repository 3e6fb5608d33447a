#pragma once

#include <memory>
#include <vector>

#include "platform/io/json_record.h"
#include "song/song_data_model.h"

namespace keystride {

// The song catalogue. After a parse the two short lists share their songs with `listAllSongs`.
struct StoreDataModel {
  int version = 0;
  std::vector<std::shared_ptr<SongDataModel>> listAllSongs;
  std::vector<std::shared_ptr<SongDataModel>> listHotSongs;
  std::vector<std::shared_ptr<SongDataModel>> listNewSongs;

  // The first song with this ID, or null.
  std::shared_ptr<SongDataModel> GetSongDataModelById(int id) const {
    for (const auto& song : listAllSongs) {
      if (song && song->ID == id) return song;
    }
    return nullptr;
  }
};
KEYSTRIDE_RECORD(StoreDataModel, version, listAllSongs, listHotSongs, listNewSongs)

}  // namespace keystride
