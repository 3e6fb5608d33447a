#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "achievements/property_model.h"
#include "platform/core/event.h"

namespace keystride {

// A live counter over its record. Every write of Value is announced, even an unchanged one,
// so that the conditions watching it are evaluated again.
class Property {
 public:
  explicit Property(std::shared_ptr<PropertyModel> data) : data_(std::move(data)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  const std::shared_ptr<PropertyModel>& Data() const { return data_; }
  const std::string& ID() const { return data_->ID; }
  int32_t InitialValue() const { return data_->initValue; }
  int32_t Value() const { return data_->currentValue; }
  void SetValue(int32_t value);
  // Writes the initial value (announced like any write).
  void Reset() { SetValue(InitialValue()); }

  Event<Property&> OnValueChanged;

 private:
  std::shared_ptr<PropertyModel> data_;
};

}  // namespace keystride
