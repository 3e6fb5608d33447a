#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/analytics.h"

namespace keystride {

class WebRequest;

// Appends every event as one JSON line to LOG_FILE in the writable folder and, when the setting
// COLLECTOR_URL_KEY holds an http(s) address, posts them there in batches as a JSON array.
//
// A line is written with a single append, so a crash can only cut the last line short; the next
// append then starts on a fresh line, leaving the cut line on its own. Posting is best effort:
// a batch that fails stays queued (up to MAX_QUEUED events) and is tried again later, and the
// journal keeps every event either way.
class AnalyticsJournal : public Analytics {
 public:
  static constexpr const char* LOG_FILE = "analytics.jsonl";
  static constexpr const char* COLLECTOR_URL_KEY = "analyticsCollectorURL";
  static constexpr size_t BATCH_SIZE = 20;
  static constexpr double BATCH_SECONDS = 30;  // real time before a smaller batch is posted
  static constexpr size_t MAX_QUEUED = 1000;

  explicit AnalyticsJournal(Engine& engine);
  ~AnalyticsJournal() override;

  void LogEvent(AnalyticsEvent event) override;
  void OnFrame(FramePhase phase) override;
  // Going to the background posts what is queued.
  void OnApplicationPause(bool paused) override;

  // The JSON line of an event logged at `utcMillis`, without its line feed.
  static std::string ToJsonLine(const AnalyticsEvent& event, int64_t utcMillis);
  size_t queuedCount() const { return queued_.size(); }

 private:
  void Append(const std::string& line);
  std::string CollectorURL() const;
  void Post();
  void FinishPost();

  Engine& engine_;
  std::string path_;
  bool checkedTail_ = false;
  bool warned_ = false;
  std::vector<std::string> queued_;    // JSON lines not yet posted
  std::vector<std::string> inFlight_;  // the lines of the running post
  double firstQueuedAt_ = 0;
  double retryAt_ = 0;
  std::unique_ptr<WebRequest> posting_;
};

}  // namespace keystride
