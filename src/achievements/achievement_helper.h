#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "achievements/achievement_host.h"
#include "achievements/achievement_manager.h"
#include "achievements/achievement_type.h"
#include "base/message.h"
#include "platform/core/single_instance.h"

namespace keystride {

// The one point through which the game talks to the achievement engine: gameplay and screens
// report counters, the data manager hands over the tables and keeps the dumps, the list screen
// reads the records and claims rewards.
//
// A reported counter also counts into every property named "<counter>.<anything>", so a daily
// achievement can watch "songFinish.daily" (reset each day) while the lifetime "songFinish"
// keeps counting.
class AchievementHelper : public SingleInstance<AchievementHelper> {
 public:
  static constexpr const char* kObjectName = "AchievementHelper";
  static constexpr const char* ACHIEVEMENT_TAG_DAILY = "daily";
  using RewardCallback = std::function<void(const std::vector<AchievementRewardModel>&)>;

  keystride::AchievementManager& AchievementManager() { return manager_; }
  void SetHost(std::unique_ptr<AchievementHost> host) { host_ = std::move(host); }

  void LogAchievement(const std::string& counter, int32_t amount = 1);
  // False, changing nothing, when the tables hold no achievement (a damaged copy).
  bool InitializeWithCSV(std::string_view propertyData, std::string_view achievementData);

  // "" when the engine holds nothing to save.
  std::string DumpCurrentProperties() const;
  // Every achievement with its two flags, so that the text is empty only when there is nothing
  // to save at all.
  std::string DumpUnlockedAndClaimedAchievements() const;
  // Re-applies saved values. Achievements the saved state already records as unlocked are not
  // announced again; ones the saved counters newly complete are.
  void RestoreAchievementDataFromDump(std::string_view propertyDump,
                                      std::string_view unlockedAndClaimedAchievementDump);
  // Resets the achievements of `tag` and the counters of that tag.
  void ResetAchievementsWithTag(const std::string& tag);

  // All records, or those of one list: RepeatDaily the ones tagged "daily", any other type the
  // untagged ones.
  std::vector<std::shared_ptr<AchievementModel>> GetListAchievements(
      std::optional<AchievementType> type = std::nullopt) const;
  // Clamped to 0..1.
  float GetAchievementProgress(const std::string& achievementID) const;
  std::vector<std::string> GetUnlockedAchievements() const;

  // Marks the record claimed and hands its rewards to `onClaimed`; a claimed record does nothing.
  void ClaimAchievement(const std::shared_ptr<AchievementModel>& achievement,
                        const RewardCallback& onClaimed);
  // Adds rewards to the profile: a kind containing "diamond" to the diamonds, one containing
  // "life" to the lives; other kinds give nothing.
  void GiveRewards(const std::vector<AchievementRewardModel>& rewards);

  // Debug commands of the list screen.
  void GMIncreaseAchievementProperty(const std::string& propertyID, int32_t amount);
  void GMUnlockAchievement(const std::string& achievementID);

  std::shared_ptr<Message> msgAchievementDataChanged =
      std::make_shared<Message>(Message{MessageBusType::AchievementDataChanged, {}});

 protected:
  void Awake() override;

 private:
  void OnAchievementUnlocked(Achievement& achievement);
  void HandleUnlock(const AchievementModel& achievement);

  keystride::AchievementManager manager_;
  std::unique_ptr<AchievementHost> host_;
  bool subscribed_ = false;
  // Reported counter -> the properties it counts into.
  std::unordered_map<std::string, std::vector<std::string>> counterTargets_;
  // While restoring, unlocks are held back until the saved flags are known.
  bool restoring_ = false;
  std::vector<std::shared_ptr<AchievementModel>> heldUnlocks_;
};

}  // namespace keystride
