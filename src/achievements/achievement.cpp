/*
 * Ties one achievement record to the operators that decide it. Initialize obtains an operator for
 * each condition from the manager and hooks into its completion. A completion leads to a full
 * recount in Reevaluate, which sets the record's unlocked flag and raises the event. Progress and
 * Reset walk the same operator map.
 */
#include "achievements/achievement.h"

#include "achievements/achievement_manager.h"
#include "platform/core/log.h"

namespace keystride {

Achievement::Achievement(std::shared_ptr<AchievementModel> data, AchievementManager& manager)
    : data_(std::move(data)) {
  if (!data_->isUnlocked) Initialize(manager);
}

void Achievement::Initialize(AchievementManager& manager) {
  if (data_->listConditions.empty()) {
    Log::Warning("List condition for achievement " + ID() +
                 " is null, achievement will be created without any logic");
    return;
  }
  // Set before the operators are fetched: if one is refused below, the map stays smaller than this
  // count and Reevaluate can never reach it.
  numConditions_ = static_cast<int>(data_->listConditions.size());
  for (const std::shared_ptr<OperatorModel>& condition : data_->listConditions) {
    Operator* found = manager.AddOperator(condition);
    if (!found) {
      Log::Error("Can NOT find suitable operator, creating Achievement failed for " + ID());
      return;
    }
    found->SetOperatorCompleteCallBack([this](Operator&) { Reevaluate(); });
    found->SetOperatorUndoneCallback([](Operator&) {});
    operators_[condition.get()] = found;
  }
}

void Achievement::Reevaluate() {
  int done = 0;
  for (const auto& [condition, found] : operators_) {
    if (found->IsCompleted()) ++done;
  }
  numOperatorCompleted_ = done;
  if (done < numConditions_) return;
  // The flag goes first, so subscribers already see the record as unlocked.
  data_->isUnlocked = true;
  OnAchievementCompleted.Raise(*this);
}

float Achievement::Progress() const {
  if (numConditions_ == 0) return 0;
  // With two conditions, one done and the other at 3 of 10, the result is 0.5 + 0.5 * 0.3 = 0.65.
  const float share = 1.0f / static_cast<float>(numConditions_);
  float progress = 0;
  for (const auto& [condition, found] : operators_) {
    if (found->IsCompleted()) {
      progress += share;
    } else if (found->TargetValue() != 0) {  // a target of 0 has no fraction to show
      progress += share * static_cast<float>(found->CurrentValue()) /
                  static_cast<float>(found->TargetValue());
    }
  }
  return progress;
}

void Achievement::Reset() {
  data_->isUnlocked = false;
  data_->isClaimed = false;
  for (const auto& [condition, found] : operators_) {
    found->MarkUndone();
    found->property().Reset();
  }
}

}  // namespace keystride
