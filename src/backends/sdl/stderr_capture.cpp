/*
 * Points the standard error's descriptor at a temporary file, then restores it and replays the
 * file into the log line by line.
 */
#include "backends/sdl/stderr_capture.h"

#include <unistd.h>

#include <string>

#include "platform/core/log.h"

namespace keystride {

StderrCapture::StderrCapture() {
  sink_ = std::tmpfile();
  if (!sink_) return;
  // Text buffered earlier goes out to the real stderr, not into the sink.
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  if (saved_ < 0 || dup2(fileno(sink_), STDERR_FILENO) < 0) {
    if (saved_ >= 0) close(saved_);
    saved_ = -1;
  }
}

StderrCapture::~StderrCapture() {
  if (saved_ >= 0) {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::rewind(sink_);
    char buffer[512];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, sink_)) {
      line += buffer;
      // A line longer than the buffer arrives in pieces, joined here until its newline comes.
      if (line.back() != '\n') continue;
      line.pop_back();
      if (!line.empty()) Log::Info(line);
      line.clear();
    }
    if (!line.empty()) Log::Info(line);
  }
  if (sink_) std::fclose(sink_);
}

}  // namespace keystride
