#include "app_options.h"

#include <charconv>

namespace keystride {
namespace {

template <class Number>
bool ParseNumber(const std::string& text, Number& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string AppUsage() {
  return "usage: keystride [options]\n"
         "  --fullscreen            fill the screen (the 9:16 view stays letterboxed)\n"
         "  --headless              no window and no sound device\n"
         "  --screenshot FILE.png   save what the screen shows, then exit\n"
         "  --at SECONDS            when to take the screenshot (default 0: the first frame)\n"
         "  --frames N              stop after N frames\n"
         "  --resources DIR         the packaged resources (default: found beside the program)\n"
         "  --data-dir DIR          the player's data folder (default: $XDG_DATA_HOME/keystride)\n"
         "  --help                  this text\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string* {
      if (i + 1 < args.size()) return &args[++i];
      error = arg + " needs a value";
      return nullptr;
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--screenshot" || arg == "--resources" || arg == "--data-dir") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      (arg == "--screenshot"  ? options.screenshot
       : arg == "--resources" ? options.resources
                              : options.dataDir) = *v;
    } else if (arg == "--at" || arg == "--frames") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      const bool at = arg == "--at";
      const bool ok = at ? ParseNumber(*v, options.screenshotAt) && options.screenshotAt >= 0
                         : ParseNumber(*v, options.frames) && options.frames >= 1;
      if (!ok) {
        error = arg + (at ? " takes a number of seconds" : " takes a positive number") +
                ", not \"" + *v + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown option \"" + arg + "\"";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace keystride
