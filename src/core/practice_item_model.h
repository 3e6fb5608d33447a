#pragma once

#include <string>

#include "platform/io/json_record.h"

namespace keystride {

// A song's practice, keyed by the song's storeID: the highest tempo played clean through the
// whole song (0: none yet) and the options last chosen for it.
struct PracticeItemModel {
  std::string itemName;
  int bestTempo = 0;
  std::string options;
};
KEYSTRIDE_RECORD(PracticeItemModel, itemName, bestTempo, options)

}  // namespace keystride
