#pragma once

#include "achievements/achievement_host.h"

namespace keystride {

// Connects the achievement glue to the profile, the current run's record and analytics.
class GameAchievementHost : public AchievementHost {
 public:
  void AddDiamond(int32_t amount) override;
  void AddLife(int32_t amount) override;
  void RaiseNeedAttentionAchievement() override;
  void LogUnlockAchievement(const std::string& achievementID) override;
  void LogClamiableAchievement(const std::string& achievementName) override;
  void LogClaimedAchievement(const std::string& achievementName) override;
};

}  // namespace keystride
