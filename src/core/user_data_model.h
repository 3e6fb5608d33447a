#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/practice_item_model.h"
#include "core/score_item_model.h"
#include "platform/io/json_record.h"

namespace keystride {

// The player profile, saved as JSON in the writable folder. The field names are the file format.
struct UserDataModel {
  int life = 0;
  int diamond = 0;
  std::vector<ScoreItemModel> listHighscore;
  std::vector<std::string> listBoughtSongs;  // storeIDs
  bool isLoggedInFacebook = false;
  double timeStartCountdown = 0;  // start of the current life recharge, seconds since 1970 UTC
  int64_t timeToResumeAds = 0;    // ads stay postponed until then, whole seconds since 1970 UTC
  std::string achievementPropertiesValueCSV;
  std::string achievementUnlockedAndClaimedCSV;
  std::string lastsyncDevice;
  int dataVersion = 0;  // raised by 1 at every save
  std::vector<PracticeItemModel> listPractice;
};
KEYSTRIDE_RECORD(UserDataModel, life, diamond, listHighscore, listBoughtSongs, isLoggedInFacebook,
                 timeStartCountdown, timeToResumeAds, achievementPropertiesValueCSV,
                 achievementUnlockedAndClaimedCSV, lastsyncDevice, dataVersion, listPractice)

}  // namespace keystride
