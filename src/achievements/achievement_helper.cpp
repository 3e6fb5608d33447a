/*
 * Turns reported counters into property writes and the resulting unlocks into host calls and a bus
 * message. InitializeWithCSV has to run first: it fills the manager, builds the map from counter
 * to properties and subscribes to unlocks. From then on a write in the manager can come back
 * through OnAchievementUnlocked, which either handles the unlock at once or holds it while a saved
 * state is being restored.
 */
#include "achievements/achievement_helper.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>

#include "achievements/achievement_tables.h"
#include "base/message_bus.h"
#include "platform/core/log.h"

namespace keystride {

void AchievementHelper::Awake() {
  engine().RegisterInstance(typeid(AchievementHelper), this);
}

void AchievementHelper::LogAchievement(const std::string& counter, int32_t amount) {
  // The map is keyed by the part of an ID before its first dot. A full ID such as
  // "songFinish.daily" is therefore not found here and goes straight to the manager, which raises
  // that one property alone.
  auto found = counterTargets_.find(counter);
  if (found == counterTargets_.end()) {
    manager_.IncreaseAchievementProperty(counter, amount);  // logs the unknown counter
    return;
  }
  for (const std::string& id : found->second) manager_.IncreaseAchievementProperty(id, amount);
}

bool AchievementHelper::InitializeWithCSV(std::string_view propertyData,
                                          std::string_view achievementData) {
  auto properties = AchievementTables::ReadProperties(propertyData);
  auto achievements = AchievementTables::ReadAchievements(achievementData);
  // Both tables are parsed before the manager is touched, so a refusal leaves the current records
  // and the counter map as they were.
  if (achievements.empty()) return false;
  manager_.Initialize(std::move(properties), std::move(achievements));
  counterTargets_.clear();
  for (const auto& property : manager_.GetAllPropertiesData()) {
    // Without a dot, find gives npos and substr keeps the whole ID, so "songFinish" and
    // "songFinish.daily" end up under the same key.
    counterTargets_[property->ID.substr(0, property->ID.find('.'))].push_back(property->ID);
  }
  // Initialize of the manager does not drop its subscribers, so subscribing again on a reload
  // would handle each unlock twice.
  if (subscribed_) return true;
  subscribed_ = true;
  manager_.OnAchievementUnlocked.Subscribe(
      [this](Achievement& achievement) { OnAchievementUnlocked(achievement); });
  return true;
}

std::string AchievementHelper::DumpCurrentProperties() const {
  return AchievementTables::WritePropertyDump(manager_.GetAllPropertiesData());
}

std::string AchievementHelper::DumpUnlockedAndClaimedAchievements() const {
  return AchievementTables::WriteAchievementDump(manager_.GetAllAchievementsData());
}

void AchievementHelper::RestoreAchievementDataFromDump(
    std::string_view propertyDump, std::string_view unlockedAndClaimedAchievementDump) {
  // Writing the saved counters may complete achievements before their saved flags have been read.
  // If the counters complete A and B and the dump lists A as unlocked, both are held and only B is
  // handled at the end.
  restoring_ = true;
  for (const auto& saved : AchievementTables::ReadPropertyDump(propertyDump)) {
    manager_.SetPropertyValue(saved.ID, saved.value);
  }
  std::unordered_set<std::string> savedUnlocked;
  for (const auto& saved :
       AchievementTables::ReadAchievementDump(unlockedAndClaimedAchievementDump)) {
    if (saved.unlocked) {
      manager_.MarkAchievementAsUnlocked(saved.ID);
      savedUnlocked.insert(saved.ID);
    }
    if (saved.claimed) manager_.MarkAchievementAsClaimed(saved.ID);
  }
  restoring_ = false;
  auto held = std::move(heldUnlocks_);
  heldUnlocks_.clear();
  for (const auto& record : held) {
    if (!savedUnlocked.contains(record->ID)) HandleUnlock(*record);
  }
}

void AchievementHelper::ResetAchievementsWithTag(const std::string& tag) {
  manager_.ResetAchievementsByTag(tag);
  manager_.ResetPropertiesByTag(tag);
}

std::vector<std::shared_ptr<AchievementModel>> AchievementHelper::GetListAchievements(
    std::optional<AchievementType> type) const {
  if (!type) return manager_.GetAllAchievementsData();
  return manager_.GetAllAchievementsDataWithTag(
      *type == AchievementType::RepeatDaily ? ACHIEVEMENT_TAG_DAILY : "");
}

float AchievementHelper::GetAchievementProgress(const std::string& achievementID) const {
  return std::clamp(manager_.GetAchievementProgress(achievementID), 0.0f, 1.0f);
}

std::vector<std::string> AchievementHelper::GetUnlockedAchievements() const {
  std::vector<std::string> ids;
  if (!manager_.IsInitialized()) {
    Log::Warning("All achievements data return as null!");
    return ids;
  }
  for (const auto& record : manager_.GetAllAchievementsData()) {
    if (record->isUnlocked) ids.push_back(record->ID);
  }
  return ids;
}

void AchievementHelper::ClaimAchievement(const std::shared_ptr<AchievementModel>& achievement,
                                         const RewardCallback& onClaimed) {
  if (!achievement || achievement->isClaimed) return;
  // Marked before the callback runs, so a claim of the same record made from inside it stops at
  // the check above. The message goes out last, when listeners can read the new flag.
  manager_.MarkAchievementAsClaimed(achievement->ID);
  if (onClaimed) onClaimed(achievement->listReward);
  if (host_) host_->LogClaimedAchievement(achievement->title);
  MessageBus::Annouce(msgAchievementDataChanged);
}

void AchievementHelper::GiveRewards(const std::vector<AchievementRewardModel>& rewards) {
  if (!host_) {
    if (!rewards.empty()) Log::Warning("No profile connected, achievement rewards are not given");
    return;
  }
  for (const AchievementRewardModel& reward : rewards) {
    // The two tests are independent: a type containing both words pays out both.
    if (reward.type.find("diamond") != std::string::npos) host_->AddDiamond(reward.value);
    if (reward.type.find("life") != std::string::npos) host_->AddLife(reward.value);
  }
}

void AchievementHelper::GMIncreaseAchievementProperty(const std::string& propertyID,
                                                      int32_t amount) {
  // Takes an exact property ID and skips the counter map, so dotted relatives do not count along.
  manager_.IncreaseAchievementProperty(propertyID, amount, false);
  Log::Info("Achievement increased");
}

void AchievementHelper::GMUnlockAchievement(const std::string& achievementID) {
  // Sets only the flag; no unlock event is raised, so HandleUnlock does not run.
  manager_.MarkAchievementAsUnlocked(achievementID);
  Log::Info("Achievement unlocked");
}

void AchievementHelper::OnAchievementUnlocked(Achievement& achievement) {
  if (restoring_) {
    // Keeps a shared reference to the record, not the Achievement itself.
    heldUnlocks_.push_back(achievement.Data());
    return;
  }
  HandleUnlock(*achievement.Data());
}

void AchievementHelper::HandleUnlock(const AchievementModel& achievement) {
  if (host_) {
    host_->RaiseNeedAttentionAchievement();
    host_->LogUnlockAchievement(achievement.ID);
    host_->LogClamiableAchievement(achievement.title);
  }
  Log::Info("OnAchievementUnlocked");
  MessageBus::Annouce(msgAchievementDataChanged);
}

}  // namespace keystride
