#pragma once

#include "platform/io/json_record.h"

namespace keystride {

// The version number of each remote data set.
struct GameVersionModel {
  int config = 0;
  int store = 0;
  int achievement = 0;
  int leveltable = 0;
  int events = 0;
  int localization = 0;
};
KEYSTRIDE_RECORD(GameVersionModel, config, store, achievement, leveltable, events, localization)

}  // namespace keystride
