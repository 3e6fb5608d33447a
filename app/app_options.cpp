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
         "  --showcase              the widget showcase instead of the game\n"
         "  --resources DIR         the packaged resources (default: found beside the program)\n"
         "  --data-dir DIR          the player's data folder (default: $XDG_DATA_HOME/keystride)\n"
         "  --midi FILE.mid         play a song file on the board (track 1 tiles, track 0 sound)\n"
         "  --tick-per-tile N       ticks of one tile (default: a quarter note)\n"
         "  --speed-modifier F      speed factor of the song (default 1)\n"
         "  --max-bpm B             the song's top speed (default: twice its tempo)\n"
         "  --bot KIND              headless play: perfect, miss-at:K, wrong-at:K or listen\n"
         "  --seconds S             the bot stops after S seconds of play (default 60)\n"
         "  --summary               print the bot's result as one JSON object\n"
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
    } else if (arg == "--summary") {
      options.summary = true;
    } else if (arg == "--showcase") {
      options.showcase = true;
    } else if (arg == "--screenshot" || arg == "--resources" || arg == "--data-dir" ||
               arg == "--midi") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      (arg == "--screenshot"  ? options.screenshot
       : arg == "--resources" ? options.resources
       : arg == "--midi"      ? options.midi
                              : options.dataDir) = *v;
    } else if (arg == "--bot") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      options.bot = *v;
    } else if (arg == "--tick-per-tile" || arg == "--speed-modifier" || arg == "--max-bpm" ||
               arg == "--seconds") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      const bool ok =
          arg == "--tick-per-tile" ? ParseNumber(*v, options.tickPerTile) && options.tickPerTile > 0
          : arg == "--speed-modifier"
              ? ParseNumber(*v, options.speedModifier) && options.speedModifier > 0
          : arg == "--max-bpm" ? ParseNumber(*v, options.maxBPM) && options.maxBPM > 0
                               : ParseNumber(*v, options.seconds) && options.seconds > 0;
      if (!ok) {
        error = arg + " takes a positive number, not \"" + *v + "\"";
        return std::nullopt;
      }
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
  if (!options.bot.empty() && (options.midi.empty() || !options.headless)) {
    error = "--bot plays headless with --midi";
    return std::nullopt;
  }
  return options;
}

}  // namespace keystride
