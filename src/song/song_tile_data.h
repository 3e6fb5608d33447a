#pragma once

#include <cstdint>
#include <memory>

#include "platform/io/json_record.h"
#include "song/song_data_model.h"
#include "song/tile_list.h"

namespace keystride {

// The prepared tiles of one song: the unit that is cached.
struct SongTileData {
  std::shared_ptr<SongDataModel> songDataModel;  // its version decides whether tiles are reused
  TileList titledata;                            // in playing order
  float BPM = 0;                                 // 0 in files the game writes itself
  int32_t tickPerQuarterNote = 0;
  int32_t denominator = 0;
};
KEYSTRIDE_RECORD(SongTileData, songDataModel, titledata, BPM, tickPerQuarterNote, denominator)

}  // namespace keystride
