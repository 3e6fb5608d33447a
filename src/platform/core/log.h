#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace keystride {

enum class LogLevel { Info, Warning, Error };

// Process-wide log. Messages may carry colour mark-up ("<color=red>text</color>"): it becomes
// ANSI colour on a terminal and is stripped everywhere else.
class Log {
 public:
  using Listener = std::function<void(LogLevel, const std::string& plainText)>;

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Also append every line, without mark-up, to this file ("" closes it).
  static void SetFile(const std::string& path);
  // Below this level nothing reaches the terminal (the file and listeners still get it).
  static void SetTerminalLevel(LogLevel level);
  // Listeners see every message without mark-up; used by tests. Returns an id for removal.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  static std::string StripMarkup(std::string_view message);
  static std::string MarkupToAnsi(std::string_view message);
};

}  // namespace keystride
