/*
 * Forwards achievement rewards to ProfileHelper, the attention flag to the current run's session
 * data and achievement events to AnalyticsHelper. It holds no state; GameManager::Initialize hands
 * an instance to AchievementHelper.
 */
#include "core/game_achievement_host.h"

#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/profile_helper.h"

namespace keystride {

void GameAchievementHost::AddDiamond(int32_t amount) {
  ProfileHelper& profile = ProfileHelper::Instance();
  // The setter takes a total, not a difference: 10 diamonds and an amount of 5 set 15.
  profile.SetCurrentDiamond(profile.CurrentDiamond() + amount);
}

void GameAchievementHost::AddLife(int32_t amount) {
  ProfileHelper& profile = ProfileHelper::Instance();
  profile.SetCurrentLife(profile.CurrentLife() + amount);
}

void GameAchievementHost::RaiseNeedAttentionAchievement() {
  // Without a manager or a running session there is nowhere to keep the flag, and the request is
  // dropped.
  if (!GameManager::HasInstance()) return;
  if (const auto& session = GameManager::Instance().SessionData()) {
    session->needAttentionAchievement = true;
  }
}

void GameAchievementHost::LogUnlockAchievement(const std::string& achievementID) {
  AnalyticsHelper::Instance().LogUnlockAchievement(achievementID);
}

void GameAchievementHost::LogClamiableAchievement(const std::string& achievementName) {
  AnalyticsHelper::Instance().LogClamiableAchievement(achievementName);
}

void GameAchievementHost::LogClaimedAchievement(const std::string& achievementName) {
  AnalyticsHelper::Instance().LogClaimedAchievement(achievementName);
}

}  // namespace keystride
