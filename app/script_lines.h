#pragma once

#include <memory>
#include <optional>
#include <string>

namespace keystride {

// The lines of a script as they come in: from a file, or from the standard input while the
// game runs (a person or another program typing commands one at a time).
class ScriptLines {
 public:
  // "-" reads the standard input. Nothing, with the reason in `error`, for a file that cannot
  // be opened.
  static std::unique_ptr<ScriptLines> Open(const std::string& path, std::string& error);
  ~ScriptLines();
  ScriptLines(const ScriptLines&) = delete;
  ScriptLines& operator=(const ScriptLines&) = delete;

  // The next line, without its line end. With `wait` it blocks until a line comes or the input
  // ends; otherwise it gives nothing while none has come yet. Nothing once `ended()`.
  std::optional<std::string> Next(bool wait);
  bool ended() const { return atEnd_ && buffer_.empty(); }

 private:
  ScriptLines(int fd, bool owned) : fd_(fd), owned_(owned) {}
  std::optional<std::string> TakeLine();
  // Reads what has come; false when nothing has come yet and `wait` is off.
  bool Fill(bool wait);

  int fd_;
  bool owned_;
  std::string buffer_;
  bool atEnd_ = false;
};

}  // namespace keystride
