#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace keystride {

// The command line of the game.
struct AppOptions {
  bool help = false;
  bool headless = false;
  bool fullscreen = false;
  // The window's size (the headless screen's too), in pixels.
  int windowWidth = 540;
  int windowHeight = 960;
  bool showcase = false;             // the widget showcase instead of the game
  bool debug = false;                // the achievement list's debug commands
  std::filesystem::path screenshot;  // empty: none
  double screenshotAt = 0;           // seconds of game time
  long frames = 0;                   // 0: no limit
  // Frames of the sound output's buffer: fewer sound a key sooner, too few crackle.
  int audioBuffer = 256;
  std::filesystem::path resources;  // empty: found next to the executable
  std::filesystem::path dataDir;    // empty: $XDG_DATA_HOME/keystride
  std::string contentURL;           // the content server; empty: the shipped data only
  // A song file played on the board scene, with its tile settings (0: from the file).
  std::filesystem::path midi;
  int tickPerTile = 0;
  float speedModifier = 1;
  float maxBPM = 0;
  // A catalogue song played from launch to the result screen by the bot; empty: none.
  std::string play;
  // Whether the bot of --play buys the continue it is offered: "never" or "always".
  std::string continueAnswer = "never";
  // A practice run of the --play or --midi song: a comma list of tempo=P, section=..., ladder=S,
  // wait, noaccomp, metronome, passes=N (read by PracticePlan::Parse); empty: a normal run.
  std::string practice;
  // The headless bot: "perfect", "miss-at:K", "wrong-at:K" or "listen"; empty: none.
  std::string bot;
  double seconds = 60;  // of play, for the bot
  bool summary = false;
  // The wall clock at the start, in seconds since 1970-01-01 UTC; none: the system's.
  std::optional<int64_t> now;
  // A script of commands that drives the game ("-": the standard input); empty: none.
  std::string uiScript;
  // The ad network: "house" (the game's own ads), "fail" (every load fails) or "off" (none).
  std::string ads = "house";
  // The MIDI keyboards: "auto" (every one found), "off", or part of the one port's name; empty:
  // "auto" with a window, scripted MIDI headless.
  std::string midiIn;
  // How MIDI keys play tiles: "any", "columns" or "notes"; empty: the settings' choice.
  std::string keys;
};

// Nothing, with the reason in `error`, for a command line that cannot be run.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);
std::string AppUsage();

}  // namespace keystride
