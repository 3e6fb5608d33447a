#pragma once

#include <string>

#include "platform/io/json_record.h"

namespace keystride {

// The best results of one song, keyed by the song's storeID.
struct ScoreItemModel {
  int highestScore = 0;
  int highestStar = 0;
  int highestCrown = 0;
  std::string itemName;
};
KEYSTRIDE_RECORD(ScoreItemModel, highestScore, highestStar, highestCrown, itemName)

}  // namespace keystride
