/*
 * Sends each message to the terminal, an optional file and registered listeners, all sharing one
 * state behind one mutex. Write decides who would receive the message, strips the colour tags once
 * for the plain readers and converts them to ANSI codes only for a real terminal. Both conversions
 * use the same tag walker with different callbacks.
 */
#include "platform/core/log.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace keystride {
namespace {

struct LogState {
  std::mutex mutex;
  std::ofstream file;
  LogLevel terminalLevel = LogLevel::Info;
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextListener = 1;
};

// Built on first use, so logging works even during the initialisation of other static objects.
LogState& State() {
  static LogState state;
  return state;
}

const char* AnsiFor(std::string_view colour) {
  static const std::map<std::string_view, const char*> codes = {
      {"red", "\033[31m"},   {"green", "\033[32m"},   {"yellow", "\033[33m"},
      {"blue", "\033[34m"},  {"magenta", "\033[35m"}, {"cyan", "\033[36m"},
      {"white", "\033[37m"}, {"orange", "\033[33m"},  {"grey", "\033[90m"},
  };
  auto it = codes.find(colour);
  // An unknown colour yields no code: its tag disappears and the text keeps its current colour.
  return it == codes.end() ? "" : it->second;
}

// Walks the mark-up, calling `open(colour)` and `close()` for tags and `text` for the rest.
template <class Open, class Close, class Text>
void WalkMarkup(std::string_view message, Open open, Close close, Text text) {
  size_t i = 0;
  while (i < message.size()) {
    // Only a "<" can start a tag, so every other character skips the two comparisons.
    if (message[i] == '<' && message.compare(i, 7, "<color=") == 0) {
      // For "<color=red>hi</color>" the ">" is at 10, so the colour is the 3 characters from 7 and
      // the walk resumes at 11. Without a closing ">" the "<" is passed on as ordinary text.
      size_t end = message.find('>', i);
      if (end != std::string_view::npos) {
        open(message.substr(i + 7, end - i - 7));
        i = end + 1;
        continue;
      }
    }
    if (message[i] == '<' && message.compare(i, 8, "</color>") == 0) {
      close();
      i += 8;
      continue;
    }
    text(message[i]);
    ++i;
  }
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "";
}

}  // namespace

std::string Log::StripMarkup(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  WalkMarkup(
      message, [](std::string_view) {}, [] {}, [&](char c) { out += c; });
  return out;
}

std::string Log::MarkupToAnsi(std::string_view message) {
  std::string out;
  out.reserve(message.size() + 16);
  // The closing code resets all styling, so after a nested tag closes the outer colour does not
  // come back.
  WalkMarkup(
      message, [&](std::string_view colour) { out += AnsiFor(colour); }, [&] { out += "\033[0m"; },
      [&](char c) { out += c; });
  return out;
}

void Log::Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
  Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
  Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);  // the audio and download threads may log too
  // Relies on LogLevel being declared from least to most severe.
  const bool onTerminal = level >= state.terminalLevel;
  // Nobody would get the message: spare the mark-up pass (refused inputs log a lot).
  if (!onTerminal && !state.file.is_open() && state.listeners.empty()) return;
  std::string plain = StripMarkup(message);
  if (onTerminal) {
    // Checked once per process; when stderr is redirected to a file or pipe, the plain text is
    // written instead.
    static const bool terminal = isatty(fileno(stderr)) != 0;
    std::string shown = terminal ? MarkupToAnsi(message) : plain;
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), shown.c_str());
  }
  if (state.file.is_open()) {
    state.file << '[' << LevelName(level) << "] " << plain << '\n';
    // Flushed after each line so that a crash doesn't lose the latest messages in the stream's
    // buffer.
    state.file.flush();
  }
  // Listeners run with the mutex held, and it isn't recursive: a listener must not log, or add or
  // remove listeners.
  for (auto& [id, listener] : state.listeners) listener(level, plain);
}

void Log::SetFile(const std::string& path) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // The previous file is closed first, since a stream that is already open can't open another.
  // Existing content is kept because the file is opened for appending.
  if (state.file.is_open()) state.file.close();
  if (!path.empty()) state.file.open(path, std::ios::app);
}

void Log::SetTerminalLevel(LogLevel level) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.terminalLevel = level;
}

int Log::AddListener(Listener listener) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Ids count up from 1 and aren't reused after removal, so a stale id can't remove a newer
  // listener.
  int id = state.nextListener++;
  state.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Log::RemoveListener(int id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace keystride
