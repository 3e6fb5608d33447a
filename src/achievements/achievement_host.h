#pragma once

#include <cstdint>
#include <string>

namespace keystride {

// What the achievement glue needs from the managers above it (profile, game data manager,
// analytics). The game connects one through AchievementHelper::SetHost; without one these
// steps are skipped.
class AchievementHost {
 public:
  virtual ~AchievementHost() = default;

  // The profile's CurrentDiamond and CurrentLife grow by `amount`.
  virtual void AddDiamond(int32_t amount) = 0;
  virtual void AddLife(int32_t amount) = 0;
  // When the game data manager exists: raise needAttentionAchievement of its session data.
  virtual void RaiseNeedAttentionAchievement() = 0;
  // Analytics events.
  virtual void LogUnlockAchievement(const std::string& achievementID) = 0;
  virtual void LogClamiableAchievement(const std::string& achievementName) = 0;
  virtual void LogClaimedAchievement(const std::string& achievementName) = 0;
};

}  // namespace keystride
