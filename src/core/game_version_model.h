#pragma once

#include <cstdint>
#include <string>

#include "platform/io/json_record.h"

namespace keystride {

// The version number of each remote data set. The catalogue's size and SHA-256 (lower-case hex)
// are optional: when given, a downloaded catalogue that differs is not installed.
struct GameVersionModel {
  int config = 0;
  int store = 0;
  int achievement = 0;
  int leveltable = 0;
  int events = 0;
  int localization = 0;
  int64_t storeSize = 0;
  std::string storeSHA256 = "";
};
KEYSTRIDE_RECORD(GameVersionModel, config, store, achievement, leveltable, events, localization,
                 storeSize, storeSHA256)

}  // namespace keystride
