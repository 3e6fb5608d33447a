/*
 * Turns writes to a counter into done and undone events. The constructor subscribes Evaluate to
 * the property, Evaluate compares the written value with the target, and MarkDone and MarkUndone
 * raise their event just when the state flips. A new operator starts undone, and the constructor
 * itself evaluates nothing.
 */
#include "achievements/operator.h"

#include "platform/core/log.h"

namespace keystride {
namespace {

bool IsKnownExpression(const std::string& expression) {
  return expression == OperatorModel::ACTIVE_IF_EQUALS_TO ||
         expression == OperatorModel::ACTIVE_IF_GREATER_THAN ||
         expression == OperatorModel::ACTIVE_IF_LESS_THAN;
}

}  // namespace

Operator::Operator(std::shared_ptr<OperatorModel> data, Property& property)
    : data_(std::move(data)), property_(property) {
  if (!IsKnownExpression(Expression())) {
    Log::Error(
        "Trying to initialize an Achievement Operator with an invalid expression string of " +
        Expression() + ". Skipping...");
    // subscription_ stays 0 here, which the destructor takes as "not subscribed".
    return;
  }
  SubscribeToProperty();
}

Operator::~Operator() {
  // The handler captures this, so it must go before the operator does; the property has to outlive
  // the operator.
  if (subscription_ != 0) property_.OnValueChanged.Unsubscribe(subscription_);
}

void Operator::SubscribeToProperty() {
  if (subscription_ != 0) property_.OnValueChanged.Unsubscribe(subscription_);
  subscription_ = property_.OnValueChanged.Subscribe([this](Property& p) { Evaluate(p); });
}

void Operator::Evaluate(const Property& property) {
  currentValue_ = property.Value();
  const int32_t target = TargetValue();
  bool holds = false;
  if (Expression() == OperatorModel::ACTIVE_IF_EQUALS_TO) {
    holds = currentValue_ >= target;
  } else if (Expression() == OperatorModel::ACTIVE_IF_GREATER_THAN) {
    // With a target of 500, a value of 500 is still undone and 501 completes it.
    holds = currentValue_ > target;
  } else {
    holds = currentValue_ < target;
  }
  if (holds) {
    MarkDone();
  } else {
    MarkUndone();
  }
}

void Operator::MarkDone() {
  // Writes of 10, 11 and 12 against "=10" raise one event, at 10.
  if (isCompleted_) return;
  isCompleted_ = true;
  OnOperatorDone.Raise(*this);
}

void Operator::MarkUndone() {
  if (!isCompleted_) return;
  isCompleted_ = false;
  OnOperatorUndone.Raise(*this);
}

void Operator::SetOperatorCompleteCallBack(Callback callback) {
  AddCallback(OnOperatorDone, std::move(callback));
}

void Operator::SetOperatorUndoneCallback(Callback callback) {
  AddCallback(OnOperatorUndone, std::move(callback));
}

void Operator::AddCallback(Event<Operator&>& event, Callback callback) {
  if (!callback) {
    Log::Warning("You are trying to set call back for this Operator (" + ID() +
                 ") as null, skipping...");
    return;
  }
  // Each event is checked by itself, so a solo operator can hold one done and one undone callback.
  if (IsSoloUse() && event.HasSubscribers()) {
    Log::Warning("You are trying to set another call back for a Solo Operator (" + ID() +
                 "), skipping...");
    return;
  }
  event.Subscribe(std::move(callback));
}

}  // namespace keystride
