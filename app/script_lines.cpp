/*
 * Cuts a file or the standard input into lines. Next() hands out what the buffer already holds and
 * calls Fill() for more only when no whole line is there. End of input and read errors both set
 * atEnd_, after which the buffer is emptied before Next() gives nothing.
 */
#include "script_lines.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace keystride {

std::unique_ptr<ScriptLines> ScriptLines::Open(const std::string& path, std::string& error) {
  // Not owned, so the destructor leaves the standard input open.
  if (path == "-") return std::unique_ptr<ScriptLines>(new ScriptLines(STDIN_FILENO, false));
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the script " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    error = "cannot read the script " + path + ": it is a folder";
    return nullptr;
  }
  return std::unique_ptr<ScriptLines>(new ScriptLines(fd, true));
}

ScriptLines::~ScriptLines() {
  if (owned_) close(fd_);
}

std::optional<std::string> ScriptLines::Next(bool wait, const std::function<bool()>& stop) {
  while (true) {
    if (auto line = TakeLine()) return line;
    // TakeLine() found no line end, so the buffer is one unfinished line.
    if (buffer_.size() > kMaxLineBytes) {
      tooLong_ = atEnd_ = true;
      buffer_.clear();
    }
    if (atEnd_ || (stop && stop())) return std::nullopt;
    // While waiting, false only means 100 ms passed; the loop then asks `stop` again.
    if (!Fill(wait) && !wait) return std::nullopt;
  }
}

std::optional<std::string> ScriptLines::TakeLine() {
  const size_t end = buffer_.find('\n');
  // After the end, a last line without a line end still counts: "a\nb" gives "a", then "b".
  if (end == std::string::npos && !(atEnd_ && !buffer_.empty())) return std::nullopt;
  std::string line = buffer_.substr(0, end);
  buffer_.erase(0, end == std::string::npos ? end : end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool ScriptLines::Fill(bool wait) {
  // A wait wakes now and then, so that a quit asked for meanwhile is seen.
  constexpr int kWakeMillis = 100;
  pollfd ready{fd_, POLLIN, 0};
  const int polled = poll(&ready, 1, wait ? kWakeMillis : 0);
  if (polled == 0) return false;
  if (polled < 0) {
    if (errno != EINTR) atEnd_ = true;
    return true;
  }
  char chunk[4096];
  const ssize_t got = read(fd_, chunk, sizeof chunk);
  if (got > 0) {
    buffer_.append(chunk, static_cast<size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    atEnd_ = true;
  }
  return true;
}

}  // namespace keystride
