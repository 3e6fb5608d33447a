/*
 * Turns the command line into an AppOptions value, or into one error text when the run cannot
 * start as asked. ParseAppOptions walks the arguments once, left to right: each branch checks its
 * own value before storing it, and most numbers go through a table of ranges. Checks that join two
 * options or look at the disk wait until the walk is over, so they hold for whatever order the
 * options came in. The first fault ends the parse, and later ones go unreported.
 */
#include "app_options.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <variant>

#include "platform/io/storage.h"

namespace keystride {
namespace {

// The latest --now: the last second of the year 9999, far from overflowing in milliseconds.
constexpr int64_t kLatestEpoch = 253402300799;

// An address the content server can have: http or https with a host, or a file:// path.
bool IsContentAddress(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.starts_with(scheme)) {
      const std::string_view rest = url.substr(scheme.size());
      return !rest.empty() && rest.find_first_of("/?#") != 0;
    }
  }
  return url.starts_with("file://") && url.size() > std::string_view("file://").size();
}

// True only when the whole text is one number. from_chars skips no leading space and takes no plus
// sign, and it reports empty text and overflow through ec. Use `out` only after true: "12x" has
// already put 12 there when the check of ptr refuses it.
template <class Number>
bool ParseNumber(const std::string& text, Number& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// The numeric options and the range that makes sense for each; "inf" and "nan" read as numbers
// but fall outside every range.
struct NumberOption {
  std::string_view name;
  // The field's type decides how the text is read: "1.5" is refused for an int, because parsing
  // stops at the dot, and accepted for a float.
  std::variant<int AppOptions::*, long AppOptions::*, float AppOptions::*, double AppOptions::*>
      field;
  // Both ends are allowed values.
  double low;
  double high;
  std::string_view range;  // as the error says it
};
// The lows of --tick-per-tile, --max-bpm and --frames keep out 0, which in AppOptions means "not
// chosen", so that state comes only from leaving the option out. The text of a range is written by
// hand and has to change together with its numbers.
constexpr NumberOption kNumberOptions[] = {
    {"--tick-per-tile", &AppOptions::tickPerTile, 1, 100000, "a whole number from 1 to 100000"},
    {"--speed-modifier", &AppOptions::speedModifier, 0.05, 20, "a number from 0.05 to 20"},
    {"--max-bpm", &AppOptions::maxBPM, 1, 1000, "a number from 1 to 1000"},
    {"--seconds", &AppOptions::seconds, 0.001, 86400, "a number of seconds up to 86400"},
    {"--at", &AppOptions::screenshotAt, 0, 86400, "a number of seconds from 0 to 86400"},
    {"--frames", &AppOptions::frames, 1, 1e9, "a whole number from 1 to 1000000000"},
    {"--audio-buffer", &AppOptions::audioBuffer, 32, 8192, "a whole number from 32 to 8192"},
};

// Null means the name is not a numeric option, which the parser then reports as unknown.
const NumberOption* FindNumberOption(std::string_view name) {
  for (const NumberOption& option : kNumberOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Reads the text into a copy of the field, so a refused value leaves the options as they were. The
// lambda is compiled once for each field type in the variant.
bool TakeNumber(const NumberOption& option, const std::string& text, AppOptions& options) {
  return std::visit(
      [&](auto field) {
        auto value = options.*field;
        // Stated as "not inside" because every comparison with NaN is false: testing for below low
        // or above high would let it through. A float widens to double here, and 0.05 as a float
        // lies slightly above the double 0.05, so the lowest speed still passes.
        if (!ParseNumber(text, value) || !(value >= option.low && value <= option.high)) {
          return false;
        }
        options.*field = value;
        return true;
      },
      option.field);
}

// The options that only mean something beside another one.
std::string MissingPartner(const AppOptions& options, const std::vector<std::string>& args) {
  // Searches the raw arguments because a field cannot tell a default from the same value typed
  // out: "--at 0" and "--continue never" leave AppOptions just as it started.
  auto given = [&](std::string_view name) {
    for (const std::string& arg : args) {
      if (arg == name) return true;
    }
    return false;
  };
  if (options.summary && options.bot.empty()) return "--summary goes with --bot";
  if (given("--continue") && options.play.empty()) return "--continue goes with --play";
  if (given("--practice") && options.play.empty() && options.midi.empty()) {
    return "--practice goes with --play or --midi";
  }
  // A script counts as a partner too, since it can start a bot with its own command.
  if (given("--seconds") && options.bot.empty() && options.uiScript.empty()) {
    return "--seconds goes with --bot or --ui-script";
  }
  if (given("--at") && options.screenshot.empty()) return "--at goes with --screenshot";
  return "";
}

// Folders the run reads or writes into must exist: nothing is created outside the data folder,
// which is made when missing but must be a folder when it is there.
std::string MissingFolder(const AppOptions& options) {
  // With an error_code these calls return false on a failure instead of throwing, so a --resources
  // folder that cannot be examined is reported as not a folder.
  std::error_code ec;
  if (!options.resources.empty() && !std::filesystem::is_directory(options.resources, ec)) {
    return "--resources: " + options.resources.string() + " is not a folder";
  }
  if (!options.dataDir.empty() && std::filesystem::exists(options.dataDir, ec) &&
      !std::filesystem::is_directory(options.dataDir, ec)) {
    return "--data-dir: " + options.dataDir.string() + " is not a folder";
  }
  // "out/shot.png" has the parent "out", which must exist. A plain "shot.png" has an empty parent,
  // meaning the current folder, and needs no check; nor does an empty screenshot path.
  const auto shotFolder = options.screenshot.parent_path();
  if (!shotFolder.empty() && !std::filesystem::is_directory(shotFolder, ec)) {
    return "--screenshot: the folder " + shotFolder.string() + " does not exist";
  }
  return "";
}

// The screenshot replaces only a regular file; a link to one writes that file and stays.
std::string UnwritableScreenshot(AppOptions& options) {
  if (options.screenshot.empty()) return "";
  std::string error;
  // The path that comes back replaces the one given, so the rest of the run works with the
  // resolved target. This is the one check after the walk that changes the options.
  const auto target = Storage::OutputTarget(options.screenshot, error);
  if (!target) return "--screenshot: " + error;
  options.screenshot = *target;
  return "";
}

bool ParseWindowSize(const std::string& text, AppOptions& options) {
  constexpr int kLeast = 100;
  constexpr int kMost = 8192;
  // Splits at the first x: "540x960" gives "540" and "960". In "540x960x2" the second part is
  // "960x2", which ParseNumber refuses, as it does the empty part of "x960".
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  // Both sides are read and checked before either is stored, so a refused size never leaves half
  // of itself in the options.
  int width = 0;
  int height = 0;
  if (!ParseNumber(text.substr(0, x), width) || !ParseNumber(text.substr(x + 1), height)) {
    return false;
  }
  if (width < kLeast || width > kMost || height < kLeast || height > kMost) return false;
  options.windowWidth = width;
  options.windowHeight = height;
  return true;
}

}  // namespace

// The defaults and choices named here repeat the initial values in AppOptions and the checks of
// the parser by hand; a change to one needs the other.
std::string AppUsage() {
  return "usage: keystride [options]\n"
         "  --fullscreen            fill the screen (a screen wider than 9:16 keeps bands at "
         "the sides)\n"
         "  --window WxH            the window's size, headless too (default 540x960)\n"
         "  --headless              no window and no sound device\n"
         "  --screenshot FILE.png   save what the screen shows, then exit\n"
         "  --at SECONDS            when to take the screenshot (default 0: the first frame)\n"
         "  --frames N              stop after N frames\n"
         "  --audio-buffer FRAMES   frames of the sound output's buffer (default 256, about 5 ms;\n"
         "                          fewer sound sooner, too few crackle)\n"
         "  --showcase              the widget showcase instead of the game\n"
         "  --resources DIR         the packaged resources (default: found beside the program)\n"
         "  --data-dir DIR          the player's data folder (default: $XDG_DATA_HOME/keystride)\n"
         "  --midi FILE.mid         play a song file on the game screen (track 1 tiles, track 0 "
         "sound)\n"
         "  --tick-per-tile N       ticks of one tile (default: a quarter note)\n"
         "  --speed-modifier F      speed factor of the song (default 1)\n"
         "  --max-bpm B             the song's top speed (default: twice its tempo)\n"
         "  --play STOREID          play a catalogue song from launch to the result screen\n"
         "  --practice SPEC         practise the --play or --midi song: a comma list of\n"
         "                          tempo=50..100, section=all|1|2|3|A-B, ladder=5|10, wait,\n"
         "                          noaccomp, metronome, passes=N\n"
         "  --continue never|always whether --play buys the continue it is offered (default "
         "never)\n"
         "  --bot KIND              headless play: perfect, miss-at:K, wrong-at:K or listen\n"
         "  --seconds S             the bot stops after S seconds of play (default 60; a\n"
         "                          listening bot hears the song to its end)\n"
         "  --summary               print the bot's result as one JSON object\n"
         "  --now EPOCH             start the wall clock at EPOCH (seconds since 1970, UTC)\n"
         "  --ui-script FILE        run the commands of FILE (- reads them from standard input):\n"
         "                          wait S, tap TEXT, back, bot KIND, screenshot F.png, dump, "
         "quit\n"
         "  --content-url URL       the content server: catalogue and songs (http, https or file)\n"
         "  --ads off|house|fail    the ads: none, the game's own (default), or every load fails\n"
         "  --midi-in auto|off|PORT MIDI keyboards: every one found (default), none, or the "
         "port\n"
         "                          whose name holds PORT\n"
         "  --keys any|columns|notes how MIDI keys play tiles (default: the settings' choice, "
         "any)\n"
         "  --debug                 debug commands on the achievement list\n"
         "  --help                  this text\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves `i` onto the value, so the loop does not read it as an option; call it once for each
    // option. `arg` still refers to the option's name afterwards, which the messages rely on. The
    // next argument is taken whatever it looks like: "--midi --debug" makes "--debug" the path.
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
    } else if (arg == "--debug") {
      options.debug = true;
    } else if (arg == "--showcase") {
      options.showcase = true;
    } else if (arg == "--screenshot" || arg == "--resources" || arg == "--data-dir" ||
               arg == "--midi") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      // An empty path means "none" or "the default" in AppOptions, so taking one here would
      // silently drop what the player asked for.
      if (v->empty()) {
        error = arg + " needs a path, not an empty one";
        return std::nullopt;
      }
      (arg == "--screenshot"  ? options.screenshot
       : arg == "--resources" ? options.resources
       : arg == "--midi"      ? options.midi
                              : options.dataDir) = *v;
    } else if (arg == "--content-url") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      if (!IsContentAddress(*v)) {
        error =
            "--content-url takes an http:// or https:// address with a host, or a file:// "
            "path, not \"" +
            *v + "\"";
        return std::nullopt;
      }
      options.contentURL = *v;
    } else if (arg == "--bot" || arg == "--ui-script" || arg == "--play" || arg == "--practice") {
      // These texts are stored unread; the kind of bot, for one, is judged later by
      // BoardBot::ParsePlan.
      const std::string* v = value();
      if (!v) return std::nullopt;
      (arg == "--bot"        ? options.bot
       : arg == "--play"     ? options.play
       : arg == "--practice" ? options.practice
                             : options.uiScript) = *v;
    } else if (arg == "--continue") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      if (*v != "never" && *v != "always") {
        error = "--continue takes never or always, not \"" + *v + "\"";
        return std::nullopt;
      }
      options.continueAnswer = *v;
    } else if (arg == "--ads") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      if (*v != "off" && *v != "house" && *v != "fail") {
        error = "--ads takes off, house or fail, not \"" + *v + "\"";
        return std::nullopt;
      }
      options.ads = *v;
    } else if (arg == "--midi-in") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      // Empty is kept for "not given", which InstallMidi treats differently from "auto" when
      // headless.
      if (v->empty()) {
        error = "--midi-in takes auto, off or the name of a port, not \"\"";
        return std::nullopt;
      }
      options.midiIn = *v;
    } else if (arg == "--keys") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      if (*v != "any" && *v != "columns" && *v != "notes") {
        error = "--keys takes any, columns or notes, not \"" + *v + "\"";
        return std::nullopt;
      }
      options.keys = *v;
    } else if (arg == "--window") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      if (!ParseWindowSize(*v, options)) {
        error = "--window takes a size WIDTHxHEIGHT from 100x100 to 8192x8192, not \"" + *v + "\"";
        return std::nullopt;
      }
    } else if (arg == "--now") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      // Parsed into a local so that options.now stays unset until the value is accepted. Being
      // optional, it tells --now 0, the start of 1970, from no --now at all.
      int64_t epoch = 0;
      if (!ParseNumber(*v, epoch) || epoch < 0 || epoch > kLatestEpoch) {
        error = "--now takes seconds since 1970, up to " + std::to_string(kLatestEpoch) +
                " (the year 9999), not \"" + *v + "\"";
        return std::nullopt;
      }
      options.now = epoch;
    } else if (const NumberOption* number = FindNumberOption(arg)) {
      const std::string* v = value();
      if (!v) return std::nullopt;
      if (!TakeNumber(*number, *v, options)) {
        error = arg + " takes " + std::string(number->range) + ", not \"" + *v + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown option \"" + arg + "\"";
      return std::nullopt;
    }
  }
  if (!options.play.empty() && !options.midi.empty()) {
    error = "--play and --midi do not go together (one song at a time)";
    return std::nullopt;
  }
  // Together with the next check this makes --play headless: it needs --bot, and --bot needs
  // --headless.
  if (!options.play.empty() && options.bot.empty()) {
    error = "--play needs --bot to play the song";
    return std::nullopt;
  }
  if (!options.bot.empty() &&
      ((options.midi.empty() && options.play.empty()) || !options.headless)) {
    error = "--bot plays headless with --midi or --play";
    return std::nullopt;
  }
  // Since --play needs --bot, this keeps --play and --ui-script apart as well.
  if (!options.bot.empty() && !options.uiScript.empty()) {
    error = "--bot and --ui-script do not go together (a script has its own bot command)";
    return std::nullopt;
  }
  // Each helper returns an empty text when it finds no fault, so `error` is empty again when the
  // options are returned. The screenshot's folder is checked before its target is resolved.
  if (error = MissingPartner(options, args); !error.empty()) return std::nullopt;
  if (error = MissingFolder(options); !error.empty()) return std::nullopt;
  if (error = UnwritableScreenshot(options); !error.empty()) return std::nullopt;
  return options;
}

}  // namespace keystride
