#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "achievements/operator_model.h"
#include "achievements/property.h"
#include "platform/core/event.h"

namespace keystride {

// A live condition: watches one counter and is done while the comparison holds. "=" means the
// counter has reached the target (value >= target), not exact equality. An operator with an
// unknown expression stays inert and never completes.
class Operator {
 public:
  using Callback = std::function<void(Operator&)>;

  Operator(std::shared_ptr<OperatorModel> data, Property& property);
  ~Operator();
  Operator(const Operator&) = delete;
  Operator& operator=(const Operator&) = delete;

  const OperatorModel& Data() const { return *data_; }
  const std::string& ID() const { return data_->ID; }
  const std::string& PropertyID() const { return data_->propertyID; }
  const std::string& Expression() const { return data_->expressionString; }
  int32_t TargetValue() const { return data_->targetValue; }
  bool IsSoloUse() const { return data_->isSoloUse; }
  Property& property() const { return property_; }

  int32_t CurrentValue() const { return currentValue_; }
  bool IsCompleted() const { return isCompleted_; }

  void SetOperatorCompleteCallBack(Callback callback);
  void SetOperatorUndoneCallback(Callback callback);
  void MarkUndone();

  Event<Operator&> OnOperatorDone;
  Event<Operator&> OnOperatorUndone;

 private:
  void SubscribeToProperty();
  void Evaluate(const Property& property);
  void MarkDone();
  void AddCallback(Event<Operator&>& event, Callback callback);

  std::shared_ptr<OperatorModel> data_;
  Property& property_;
  int subscription_ = 0;
  int32_t currentValue_ = 0;
  bool isCompleted_ = false;
};

}  // namespace keystride
