#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "board_bot.h"
#include "gameplay/practice_plan.h"
#include "platform/core/engine.h"

namespace keystride {

class Button;

// Plays one song of the catalogue from launch to the result screen the way a player would: it
// waits for the home screen, presses the song's row, lets the bot play each run, answers the
// continue offer, waits for the result's counting and the unlock check, then prints one JSON
// object (when asked) and ends the game. A song that may not be played stops the loop where the
// game sends the player (the lives popup, the unlock offer); the summary names that screen.
class PlayLoop : public EngineService {
 public:
  enum class Continue { Never, Always };
  struct Settings {
    std::string storeID;
    BoardBot::Plan plan;
    double seconds = 60;  // of play, for each run of the bot
    Continue answer = Continue::Never;
    bool summary = true;  // print the summary at the end
    // A practice of the song instead of a run; with an empty storeID, of the song file given at
    // startup.
    std::optional<PracticePlan> practice;
  };

  PlayLoop(Engine& engine, Settings settings, std::ostream& out, std::ostream& err);

  void OnFrame(FramePhase phase) override;
  // 0 once the summary is printed, 1 for a song the catalogue does not have or a loop that
  // could not reach its end.
  int exitCode() const { return exitCode_; }

 private:
  enum class Step { Launching, Opening, Playing, Answering, Settling, Done };

  void GoTo(Step step);
  // True, after failing the loop, once the step has waited too long.
  bool StepTimedOut();
  void Launch();
  void Open();
  void Play();
  void Answer();
  void Settle();
  // Taps the button where a finger would; false while it cannot be pressed.
  bool Press(const Button& button);
  // A full-screen ad is up: it is closed as soon as its close button shows.
  bool AdInTheWay();
  // The popup in front, else the top screen.
  std::string FrontScreen() const;
  std::string TopScreen() const;
  void Finish(const std::string& screen);
  void FinishPractice(const std::string& screen);
  std::string ResultScreen() const;
  void Fail(const std::string& reason);

  Engine& engine_;
  Settings settings_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<BoardBot> bot_;
  Step step_ = Step::Launching;
  double stepStartedAt_ = 0;
  double pressAllowedAt_ = 0;  // after a press, the game gets time to answer
  int continues_ = 0;
  int exitCode_ = 0;
};

}  // namespace keystride
