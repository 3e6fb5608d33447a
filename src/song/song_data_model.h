#pragma once

#include <cstdint>

#include "platform/core/compact_list.h"
#include "platform/core/compact_text.h"
#include "platform/io/json_record.h"

namespace keystride {

// A song's speed table; the catalogue's have four to six entries.
using SpeedPerStar = CompactList<float>;

// The list a song is shown in.
enum class SongItemType : int32_t { Normal = 0, Hot = 1, New = 2 };

// One song of the catalogue. Stored whole inside the tile cache file, so the field names are a
// file format. A catalogue holds thousands: its texts and speed tables are one pointer each, into
// the catalogue's arena.
struct SongDataModel {
  int32_t ID = 0;
  CompactText name;
  CompactText author;
  CompactText songURL;
  CompactText mp3URL;
  CompactText storeID;
  int32_t version = 0;
  int32_t pricePrimary = 0;
  int32_t starsToUnlock = 0;  // negative: can only be bought
  float maxBPM = 0;
  int32_t tickPerTile = 0;
  float speedModifier = 0;
  SpeedPerStar speedPerStar;  // empty when the catalogue gives none
  SongItemType type = SongItemType::Normal;
  float difficulty = 0;  // measured from the song's tiles; 0 when the catalogue gives none
};
KEYSTRIDE_RECORD(SongDataModel, ID, name, author, songURL, mp3URL, storeID, version, pricePrimary,
                 starsToUnlock, maxBPM, tickPerTile, speedModifier, speedPerStar, type, difficulty)

}  // namespace keystride
