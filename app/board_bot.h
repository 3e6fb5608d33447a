#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"

namespace keystride {

class BoardScene;
class Input;
class NoteMulti;
class NoteSimple;

// Plays the board scene through scripted touches until its run ends (starting the next one when
// it comes after a game over), the time is up or the board goes, then hands what the run
// reached, as one JSON object, to `onFinished`. Without a board at the start it plays the first
// one that opens.
class BoardBot : public EngineService {
 public:
  enum class Kind { Perfect, MissAt, WrongAt, Listen };
  struct Plan {
    Kind kind = Kind::Perfect;
    int tiles = 0;  // K of miss-at and wrong-at
  };
  using Finished = std::function<void(const std::string& summary)>;

  // Nothing for a kind it does not know.
  static std::optional<Plan> ParsePlan(const std::string& text);

  BoardBot(Engine& engine, BoardScene* scene, Plan plan, double seconds, Finished onFinished = {});

  void OnFrame(FramePhase phase) override;
  bool finished() const { return finished_; }
  // Why the bot could not play: the song gave no tiles. Empty otherwise. A bot that fails quits
  // the game rather than reporting a summary.
  const std::string& failure() const { return failure_; }
  // The result as printed.
  std::string Summary() const;

 private:
  struct Hold {
    int finger;
    NoteMulti* tile;
  };
  void Act();
  void Join(BoardScene& scene);
  void TapTile(NoteSimple& tile);
  void TouchWrongCell(const NoteSimple& tile);
  void StopListeningAtTheEnd();
  bool MistakeForgiven() const;
  void ReleaseCompleted();
  bool Reachable(const NoteSimple& tile) const;
  int NextFinger();

  Engine& engine_;
  Handle<BoardScene> scene_;
  bool joined_ = false;
  int gameOversBefore_ = 0;
  Input& input_;
  Plan plan_;
  double seconds_;
  Finished onFinished_;
  std::vector<Hold> holds_;
  const NoteSimple* lastTouched_ = nullptr;
  double startedAt_ = -1;
  int finger_ = 0;
  bool wrongDone_ = false;
  bool stopPressed_ = false;
  bool finished_ = false;
  std::string failure_;
};

}  // namespace keystride
