#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace keystride {

class BoardScene;
class ManualClock;
class NoteMulti;
class NoteSimple;
class ScriptedInput;

// Plays the board scene headless through scripted touches on a manual clock, as fast as frames
// can be made, then prints what the run reached as one JSON object and quits.
class BoardBot : public EngineService {
 public:
  enum class Kind { Perfect, MissAt, WrongAt, Listen };
  struct Plan {
    Kind kind = Kind::Perfect;
    int tiles = 0;  // K of miss-at and wrong-at
  };
  static constexpr double FRAME = 1.0 / 60.0;

  // Nothing for a kind it does not know.
  static std::optional<Plan> ParsePlan(const std::string& text);

  BoardBot(Engine& engine, BoardScene& scene, ManualClock& clock, Plan plan, double seconds,
           bool summary);

  void OnFrame(FramePhase phase) override;
  bool finished() const { return finished_; }
  // The result as printed.
  std::string Summary() const;

 private:
  struct Hold {
    int finger;
    NoteMulti* tile;
  };
  void Act();
  void TapTile(NoteSimple& tile);
  void TouchWrongCell(const NoteSimple& tile);
  void ReleaseCompleted();
  bool Reachable(const NoteSimple& tile) const;
  int NextFinger();

  Engine& engine_;
  BoardScene& scene_;
  ManualClock& clock_;
  ScriptedInput& input_;
  Plan plan_;
  double seconds_;
  bool summary_;
  std::vector<Hold> holds_;
  const NoteSimple* lastTouched_ = nullptr;
  double startedAt_ = -1;
  int finger_ = 0;
  bool wrongDone_ = false;
  bool finished_ = false;
};

}  // namespace keystride
