#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "achievements/achievement_model.h"
#include "achievements/operator.h"
#include "platform/core/event.h"

namespace keystride {

class AchievementManager;

// A live achievement: maps each of its condition records to the (possibly shared) operator and
// unlocks when all of them are done. A record that is already unlocked gets no operators and is
// never evaluated again.
class Achievement {
 public:
  Achievement(std::shared_ptr<AchievementModel> data, AchievementManager& manager);
  Achievement(const Achievement&) = delete;
  Achievement& operator=(const Achievement&) = delete;

  const std::shared_ptr<AchievementModel>& Data() const { return data_; }
  const std::string& ID() const { return data_->ID; }
  const std::string& DisplayName() const { return data_->title; }
  const std::string& Description() const { return data_->description; }
  bool IsUnlocked() const { return data_->isUnlocked; }
  bool IsActive() const { return data_->isActive; }
  bool IsHidden() const { return data_->isHidden; }
  int NumOperatorCompleted() const { return numOperatorCompleted_; }

  // 1/n per done condition plus a fraction for each one under way; may leave 0..1 for "<".
  float Progress() const;
  // Back to locked and unclaimed; every operator undone and its counter back at its start.
  void Reset();

  Event<Achievement&> OnAchievementCompleted;

 private:
  void Initialize(AchievementManager& manager);
  void Reevaluate();

  std::shared_ptr<AchievementModel> data_;
  std::unordered_map<const OperatorModel*, Operator*> operators_;
  int numConditions_ = 0;
  int numOperatorCompleted_ = 0;
};

}  // namespace keystride
