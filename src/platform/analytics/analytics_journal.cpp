/*
 * Each logged event becomes one JSON line that is appended to the file at once and, while a
 * collector address is set, also queued in memory. Late in a frame the queue is checked: a full or
 * old enough batch moves to inFlight_ and is sent, and a later frame collects the outcome. One
 * post runs at a time, and a non-null posting_ marks it. A failed batch rejoins the queue.
 */
#include "platform/analytics/analytics_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/core/log.h"
#include "platform/io/json_record.h"
#include "platform/io/settings.h"
#include "platform/io/storage.h"
#include "platform/net/network.h"
#include "platform/net/web_request.h"

namespace keystride {
namespace {

// Whether the file is missing, empty or ends with a line feed.
bool EndsWithNewLine(const std::string& path) {
  // Opening at the end makes tellg the file size, so an empty file is caught before the seek to
  // its last byte.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() <= 0) return true;
  in.seekg(-1, std::ios::end);
  return in.get() == '\n';
}

bool IsHttp(const std::string& url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

}  // namespace

AnalyticsJournal::AnalyticsJournal(Engine& engine)
    : engine_(engine), path_(engine.Service<Storage>().WritablePath(LOG_FILE)) {}

AnalyticsJournal::~AnalyticsJournal() = default;

std::string AnalyticsJournal::ToJsonLine(const AnalyticsEvent& event, int64_t utcMillis) {
  Json parameters = Json::object();
  for (const auto& parameter : event.parameters) {
    // Numbers stay JSON numbers and texts become strings; a parameter name given twice keeps its
    // last value.
    std::visit([&](const auto& v) { parameters[parameter.first] = v; }, parameter.second);
  }
  Json line = {{"time", utcMillis}, {"event", event.name}, {"parameters", std::move(parameters)}};
  // Invalid UTF-8 is replaced, since dump would otherwise throw. The indent of -1 keeps the record
  // on one line.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AnalyticsJournal::LogEvent(AnalyticsEvent event) {
  std::string line = ToJsonLine(event, engine_.clock().UtcMillis());
  Append(line);
  if (CollectorURL().empty()) return;
  // Only an event entering an empty queue starts the wait, so a batch's age is that of its first
  // event.
  if (queued_.empty()) firstQueuedAt_ = engine_.clock().Now();
  queued_.push_back(std::move(line));
  if (queued_.size() > MAX_QUEUED) queued_.erase(queued_.begin());
}

void AnalyticsJournal::Append(const std::string& line) {
  std::string bytes;
  bytes.reserve(line.size() + 2);
  if (!checkedTail_) {
    checkedTail_ = true;
    // A line cut short by a crash stays on its own.
    if (!EndsWithNewLine(path_)) bytes.push_back('\n');
  }
  bytes.append(line);
  bytes.push_back('\n');
  int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  size_t written = 0;
  while (ok && written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // An interrupted write is repeated; a short one continues from the bytes already written.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<size_t>(n);
  }
  // The text is taken before close, which may change errno.
  std::string error = ok ? "" : std::strerror(errno);
  if (fd >= 0) ::close(fd);
  if (ok || warned_) return;
  warned_ = true;
  Log::Warning("Analytics events are not written to " + path_ + ": " + error);
}

std::string AnalyticsJournal::CollectorURL() const {
  std::string url = engine_.Service<Settings>().GetString(COLLECTOR_URL_KEY);
  return IsHttp(url) ? url : std::string();
}

void AnalyticsJournal::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Late) return;
  if (posting_) {
    if (posting_->isDone()) FinishPost();
    return;
  }
  if (queued_.empty()) return;
  double now = engine_.clock().Now();
  // With 20 lines queued a post is due at once; with 3 it is due 30 seconds after firstQueuedAt_.
  bool due = queued_.size() >= BATCH_SIZE || now - firstQueuedAt_ >= BATCH_SECONDS;
  if (due && now >= retryAt_) Post();
}

void AnalyticsJournal::OnApplicationPause(bool paused) {
  // Batch size, age and retryAt_ are not considered here, but a running post still holds this one
  // back.
  if (paused && !posting_ && !queued_.empty()) Post();
}

void AnalyticsJournal::Post() {
  std::string url = CollectorURL();
  if (url.empty()) return;
  inFlight_ = std::move(queued_);
  // A moved-from vector has no specified contents, so it is emptied explicitly.
  queued_.clear();
  std::string body = "[";
  for (const std::string& line : inFlight_) {
    if (body.size() > 1) body += ',';
    body += line;
  }
  body += ']';
  posting_ = std::make_unique<WebRequest>(url);
  posting_->SetPostBody(std::move(body));
  posting_->AddHeader("Content-Type", "application/json");
  posting_->Send(engine_.Service<Network>());
}

void AnalyticsJournal::FinishPost() {
  double now = engine_.clock().Now();
  if (!posting_->succeeded()) {
    Log::Warning("Analytics events were not posted: " + posting_->error());
    // The failed batch goes back in front of what came since, the oldest dropped past the cap.
    queued_.insert(queued_.begin(), inFlight_.begin(), inFlight_.end());
    // For example, 20 failed lines in front of 990 newer ones make 1010, and the 10 oldest go.
    if (queued_.size() > MAX_QUEUED) {
      queued_.erase(queued_.begin(), queued_.end() - static_cast<std::ptrdiff_t>(MAX_QUEUED));
    }
    retryAt_ = now + BATCH_SECONDS;
    firstQueuedAt_ = now;
  }
  inFlight_.clear();
  posting_.reset();
}

}  // namespace keystride
