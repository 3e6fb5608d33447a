/*
 * Records log lines through a listener that is added on construction and removed on destruction,
 * so a test can search what was logged in between.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace keystride::testing {

// Collects every log line while it lives.
class LogCapture {
 public:
  LogCapture() {
    // The listener keeps this object's address, so the object must stay where it was built.
    id_ = Log::AddListener([this](LogLevel, const std::string& text) { lines.push_back(text); });
  }
  ~LogCapture() { Log::RemoveListener(id_); }
  bool Has(const std::string& text) const {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  bool HasContaining(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(part) != std::string::npos;
    });
  }

  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

}  // namespace keystride::testing
