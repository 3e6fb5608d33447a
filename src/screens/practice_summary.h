#pragma once

#include <string>

#include "gameplay/practice_progress.h"

namespace keystride {

// What the practice summary screen shows: how a practice of a song went.
struct PracticeSummary {
  PracticeProgress progress;
  std::string storeID;
  std::string songName;
};

}  // namespace keystride
