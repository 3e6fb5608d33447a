#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "board_bot.h"
#include "platform/core/engine.h"
#include "script_lines.h"

namespace keystride {

// Drives the game from a script, one command a line, through the real input path, the way a
// player's finger and back key would:
//   wait SECONDS        let the game run on
//   tap TEXT            press the middle of the one button that shows TEXT or is named TEXT
//   back                the back key
//   bot KIND            the board's bot plays (as --bot) until the run ends
//   screenshot F.png    save what the screen shows
//   dump                print the screen, popups, menu bar, buttons, wall clock, the MIDI
//                       input and, on the game screen, the run (its state, score, stars and
//                       the column of the tile due) as JSON
//   midi-wait N         hold the game (its clock too) until N MIDI key events have come
//   quit                end the game
// Blank lines and lines from "#" are skipped. A line that cannot be done prints
// {"error": "..."} and the script goes on. Headless, the game waits for each next line (its
// clock stands still meanwhile) and ends with the script; with a window it plays on.
class UiScript : public EngineService {
 public:
  UiScript(Engine& engine, std::unique_ptr<ScriptLines> lines, bool headless, double botSeconds,
           std::ostream& out);

  void OnFrame(FramePhase phase) override;
  bool finished() const { return finished_; }

 private:
  // Runs one line; false when the game must run frames before the next.
  bool Run(const std::string& line);
  bool Wait(const std::string& argument);
  bool Tap(const std::string& text);
  bool TapAt(const std::string& argument);
  bool Back();
  bool Bot(const std::string& kind);
  void MidiWait(const std::string& argument);
  void Screenshot(const std::string& path);
  void Dump();
  void Finish();
  void Fail(const std::string& reason);
  bool Resting() const;

  Engine& engine_;
  std::unique_ptr<ScriptLines> lines_;
  bool headless_;
  double botSeconds_;
  std::ostream& out_;
  std::unique_ptr<BoardBot> bot_;
  int lineNumber_ = 0;
  double resumeAt_ = 0;       // clock seconds
  uint64_t resumeFrame_ = 0;  // frame count
  bool finished_ = false;
};

}  // namespace keystride
