#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "achievements/achievement.h"
#include "achievements/achievement_model.h"
#include "achievements/operator.h"
#include "achievements/property.h"
#include "achievements/property_model.h"
#include "platform/core/event.h"

namespace keystride {

// The registry of counters, conditions and achievements. The game only changes counters; every
// condition watching a counter is evaluated inside the write, and each achievement whose
// conditions have all become true is announced through OnAchievementUnlocked. Achievements
// whose conditions name the same counter, expression and target share one operator. Empty
// (answering every query with nothing) until Initialize.
class AchievementManager {
 public:
  AchievementManager() = default;
  AchievementManager(const AchievementManager&) = delete;
  AchievementManager& operator=(const AchievementManager&) = delete;

  void Initialize(const std::vector<std::shared_ptr<PropertyModel>>& properties,
                  const std::vector<std::shared_ptr<AchievementModel>>& achievements);
  bool IsInitialized() const { return initialized_; }

  Property* AddAchievementProperty(const std::shared_ptr<PropertyModel>& data);
  Operator* AddOperator(const std::shared_ptr<OperatorModel>& data);
  void AddAchievement(const std::shared_ptr<AchievementModel>& data);

  Achievement* GetAchievement(const std::string& id) const;
  Property* GetProperty(const std::string& id) const;
  // -1 when there is no such property.
  int32_t GetPropertyValue(const std::string& id) const;

  // `noCallback` is kept for the callers' sake: the change is always announced.
  void IncreaseAchievementProperty(const std::string& id, int32_t amount, bool noCallback = false);
  void SetPropertyValue(const std::string& id, int32_t value);
  void SetPropertyValue(const std::vector<std::string>& ids, const std::vector<int32_t>& values);

  void MarkAchievementAsUnlocked(const std::string& id);
  void MarkAchievementAsClaimed(const std::string& id);

  std::vector<std::shared_ptr<AchievementModel>> GetAllAchievementsData() const;
  // An empty tag: the untagged records; otherwise those whose tag contains `tag`.
  std::vector<std::shared_ptr<AchievementModel>> GetAllAchievementsDataWithTag(
      const std::string& tag) const;
  std::vector<std::shared_ptr<PropertyModel>> GetAllPropertiesData() const;
  // 0 when there is no such achievement.
  float GetAchievementProgress(const std::string& id) const;

  // Exactly the properties, or achievements, whose tag is `tag`.
  void ResetPropertiesByTag(const std::string& tag);
  void ResetAchievementsByTag(const std::string& tag);

  Event<Achievement&> OnAchievementUnlocked;

 private:
  template <class T>
  struct Registry {
    std::unordered_map<std::string, std::unique_ptr<T>> byID;
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<T*>> byTag;
    void Clear(size_t room);
    T& Add(std::unique_ptr<T> item, const std::string& tag);
  };

  // The property to write, or nothing after logging that `verb` ("set", "increase") failed.
  Property* PropertyToChange(const std::string& id, const char* verb) const;

  // Destroyed in reverse: achievements, then operators (which leave their properties), then
  // properties.
  Registry<Property> properties_;
  Registry<Operator> operators_;
  Registry<Achievement> achievements_;
  bool initialized_ = false;
};

}  // namespace keystride
