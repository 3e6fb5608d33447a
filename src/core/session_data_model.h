#pragma once

#include <memory>

#include "song/level_data_model.h"

namespace keystride {

// The current application run's data; kept in memory only.
struct SessionDataModel {
  std::shared_ptr<LevelDataModel> currentLevel;  // chosen for the next or current run
  std::shared_ptr<LevelDataModel> lastLevel;     // of the last finished run
  std::shared_ptr<LevelDataModel> currentLevelOnline;
  bool needAttentionAchievement = false;
  bool needAttentionSongList = false;
};

}  // namespace keystride
