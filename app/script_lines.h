#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace keystride {

// The lines of a script as they come in: from a file, or from the standard input while the
// game runs (a person or another program typing commands one at a time).
class ScriptLines {
 public:
  // A command is a few words; a longer line is no script (a device that never ends one).
  static constexpr size_t kMaxLineBytes = 16 << 10;

  // "-" reads the standard input. Nothing, with the reason in `error`, for a file that cannot
  // be opened or a folder.
  static std::unique_ptr<ScriptLines> Open(const std::string& path, std::string& error);
  ~ScriptLines();
  ScriptLines(const ScriptLines&) = delete;
  ScriptLines& operator=(const ScriptLines&) = delete;

  // The next line, without its line end. With `wait` it blocks until a line comes, the input
  // ends or `stop` says so (asked at least ten times a second); otherwise it gives nothing while
  // none has come yet. Nothing once `ended()`. A line longer than kMaxLineBytes ends the input,
  // with `tooLong()`.
  std::optional<std::string> Next(bool wait, const std::function<bool()>& stop = {});
  bool ended() const { return atEnd_ && buffer_.empty(); }
  bool tooLong() const { return tooLong_; }

 private:
  ScriptLines(int fd, bool owned) : fd_(fd), owned_(owned) {}
  std::optional<std::string> TakeLine();
  // Reads what has come; false when nothing has come yet and `wait` is off.
  bool Fill(bool wait);

  int fd_;
  bool owned_;
  std::string buffer_;
  bool atEnd_ = false;
  bool tooLong_ = false;
};

}  // namespace keystride
