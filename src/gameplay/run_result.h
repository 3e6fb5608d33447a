#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/message.h"
#include "platform/core/engine.h"
#include "song/song_data_model.h"

namespace keystride {

// What the last run (the tallies in Counter) earned, written into the player's records: the
// song's best score, stars and crowns, the achievement counters and the analytics of a
// finished run, then the save. The result screen ends a run through it, and so does the game
// when it quits with a run still open, so that a run is recorded exactly once however it ends.
class RunResult : public EngineService {
 public:
  struct Outcome {
    int score = 0;
    int star = 0;   // 0 to 3
    int crown = 0;  // 0 to 3
    // The run raised the song's best score; a run that scored nothing never does.
    bool newBest = false;
    // The player's star total before this run raised it.
    int totalStarsBefore = 0;
    // The songs the run's stars unlocked (not those already bought), counted as they unlock.
    std::vector<std::shared_ptr<SongDataModel>> unlocked;
  };

  explicit RunResult(Engine& /*engine*/) {}
  bool RunsPerFrame() const override { return false; }

  static const std::shared_ptr<Message> saveUserDataMessage;
  static const std::shared_ptr<Message> gameDataChangedMessage;

  // Ends the run of `song` (none: the run is only counted): counts it finished, gives back the
  // life of a run that scored nothing, records new bests, what they reach and the songs they
  // unlock, logs the level's end and saves. A run already recorded is not recorded again: its first
  // outcome is returned.
  const Outcome& Record(const SongDataModel* song);
  bool Recorded() const;
  // What the run has earned so far is kept while it goes on (the game goes to the background,
  // where it may never come back): new bests only, as a maximum, and saved. Counting waits for
  // the run's end, whose outcome still tells its new best against the bests before the run.
  void Keep(const SongDataModel& song);

 private:
  // The song's records before this run first wrote them.
  struct Before {
    int score = 0;
    int star = 0;
    int crown = 0;
    int totalStars = 0;
  };
  struct Raised {
    bool star = false;
    bool crown = false;
  };

  static Outcome Read();
  // The songs whose stars to unlock lie above `before` and within `after`, not bought.
  static std::vector<std::shared_ptr<SongDataModel>> SongsUnlockedBetween(int before, int after);
  // Writes the outcome's new bests; stars and crowns are written only with a better score.
  Raised WriteBests(const std::string& storeID, Outcome& outcome);

  std::optional<uint64_t> beforeRun_;
  Before before_;
  std::optional<uint64_t> recordedRun_;
  Outcome recorded_;
};

}  // namespace keystride
