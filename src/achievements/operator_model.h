#pragma once

#include <cstdint>
#include <string>

namespace keystride {

// One condition on one counter.
struct OperatorModel {
  static constexpr const char* ACTIVE_IF_EQUALS_TO = "=";  // reached: value >= target
  static constexpr const char* ACTIVE_IF_GREATER_THAN = ">";
  static constexpr const char* ACTIVE_IF_LESS_THAN = "<";

  std::string ID;  // set by the engine: propertyID + expressionString + targetValue
  std::string propertyID;
  std::string expressionString;
  int32_t targetValue = 0;
  bool isSoloUse = false;  // may serve one achievement only
};

}  // namespace keystride
