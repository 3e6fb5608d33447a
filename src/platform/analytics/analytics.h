#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/engine.h"

namespace keystride {

// A parameter value: a whole number or a text.
using AnalyticsValue = std::variant<int64_t, std::string>;
// Parameters in the order they were added.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
  std::string name;
  AnalyticsParameters parameters;
};

// Takes named events with parameters. The default backend is AnalyticsJournal; tests put an
// AnalyticsRecorder in its place.
class Analytics : public EngineService {
 public:
  static std::unique_ptr<Analytics> CreateDefault(Engine& engine);

  virtual void LogEvent(AnalyticsEvent event) = 0;
};

}  // namespace keystride
