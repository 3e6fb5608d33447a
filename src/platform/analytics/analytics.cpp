/*
 * Makes the default analytics backend, a journal built on the given engine.
 */
#include "platform/analytics/analytics.h"

#include "platform/analytics/analytics_journal.h"

namespace keystride {

std::unique_ptr<Analytics> Analytics::CreateDefault(Engine& engine) {
  return std::make_unique<AnalyticsJournal>(engine);
}

}  // namespace keystride
