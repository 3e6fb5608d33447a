#pragma once

#include <vector>

#include "platform/analytics/analytics.h"

namespace keystride {

// Keeps every event in memory, for tests.
class AnalyticsRecorder : public Analytics {
 public:
  void LogEvent(AnalyticsEvent event) override { events.push_back(std::move(event)); }

  std::vector<AnalyticsEvent> events;
};

}  // namespace keystride
