#pragma once

#include <string>

#include "platform/io/json_record.h"

namespace keystride {

struct GameDataModel {
  int numStart = 0;            // application starts
  std::string lastPlaySongID;  // storeID of the song of the last finished run
};
KEYSTRIDE_RECORD(GameDataModel, numStart, lastPlaySongID)

}  // namespace keystride
