/*
 * Turns the tallies in Counter into the player's stored bests. Record closes a run and Keep may
 * save it several times on the way; both take their numbers from Read and write through
 * WriteBests. Their state is keyed on Counter::RunNumber, so a new run number reopens everything
 * without a reset call. Achievements, analytics and messages belong to Record alone.
 */
#include "gameplay/run_result.h"

#include <algorithm>

#include "achievements/achievement_helper.h"
#include "base/message_bus.h"
#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/high_score_manager.h"
#include "core/profile_helper.h"
#include "gameplay/counter.h"

namespace keystride {

const std::shared_ptr<Message> RunResult::saveUserDataMessage =
    std::make_shared<Message>(Message{MessageBusType::UserDataChanged, {}});
const std::shared_ptr<Message> RunResult::gameDataChangedMessage =
    std::make_shared<Message>(Message{MessageBusType::GameDataChanged, {}});

// Counter holds one star tally for both awards: the part up to MAX_STARS_PER_SONG is stars, the
// rest crowns. With a maximum of 3, a tally of 5 gives 3 stars and 2 crowns.
RunResult::Outcome RunResult::Read() {
  Outcome outcome;
  outcome.score = Counter::GetQuantity(Counter::KeyScore);
  const int stars = Counter::GetQuantity(Counter::KeyStar);
  outcome.star = std::clamp(stars, 0, HighScoreManager::MAX_STARS_PER_SONG);
  outcome.crown = std::max(stars - HighScoreManager::MAX_STARS_PER_SONG, 0);
  return outcome;
}

bool RunResult::Recorded() const {
  // Until the first Record the optional is empty and equals no run number, so this is false.
  return recordedRun_ == Counter::RunNumber();
}

const RunResult::Outcome& RunResult::Record(const SongDataModel* song) {
  if (Recorded()) return recorded_;
  // The run is marked before the work, so a call arriving from one of the steps below gets the
  // stored outcome instead of counting twice.
  recordedRun_ = Counter::RunNumber();
  recorded_ = Read();
  Outcome& outcome = recorded_;
  AchievementHelper& achievements = AchievementHelper::Instance();
  // Counted before the save below, so that the run is in what is written.
  achievements.LogAchievement("songFinish", 1);
  ProfileHelper& profile = ProfileHelper::Instance();
  if (outcome.score < 1) profile.SetCurrentLife(profile.CurrentLife() + 1);
  if (!song) return outcome;

  GameManager& game = GameManager::Instance();
  game.StoreLastPlayLevel();
  // Fills newBest and totalStarsBefore in the outcome, which the steps below read.
  const Raised raised = WriteBests(song->storeID, outcome);
  const int most = HighScoreManager::MAX_STARS_PER_SONG;
  // The song counters need a rise over what the song held before the run; the turn counters
  // further down count a full result even when the song already had it.
  if (raised.crown && outcome.crown == most) achievements.LogAchievement("song6Stars", 1);
  if (raised.star && outcome.star == most) achievements.LogAchievement("song3Stars", 1);
  if (outcome.newBest) {
    // TotalStars is read after WriteBests, so it includes this run's stars.
    outcome.unlocked =
        SongsUnlockedBetween(outcome.totalStarsBefore, HighScoreManager::Instance().TotalStars());
  }
  if (!outcome.unlocked.empty()) {
    achievements.LogAchievement("numSongPlayed", static_cast<int>(outcome.unlocked.size()));
  }
  AnalyticsHelper::Instance().LogLevelFinished(song->name, outcome.score, outcome.star,
                                               outcome.crown);
  MessageBus::Annouce(saveUserDataMessage);
  profile.PushUserData(false);
  if (outcome.crown == most) achievements.LogAchievement("turn6Stars", 1);
  if (outcome.star == most) achievements.LogAchievement("turn3Stars", 1);
  game.SaveAchievementValue();
  // Announced last, when the bests and the achievements above are already in place for listeners
  // that read them.
  MessageBus::Annouce(gameDataChangedMessage);
  return outcome;
}

std::vector<std::shared_ptr<SongDataModel>> RunResult::SongsUnlockedBetween(int before, int after) {
  std::vector<std::shared_ptr<SongDataModel>> found;
  const auto& store = GameManager::Instance().StoreData();
  if (!store || after <= before) return found;
  for (const auto& song : store->listAllSongs) {
    const int needed = song->starsToUnlock;
    // From 10 to 13 stars, songs needing 11, 12 or 13 are found; one needing 10 was open before.
    if (before < needed && needed <= after && !ProfileHelper::Instance().IsBought(song->storeID)) {
      found.push_back(song);
    }
  }
  return found;
}

void RunResult::Keep(const SongDataModel& song) {
  if (Recorded()) return;
  // A local copy: recorded_ and recordedRun_ stay untouched, so Record still does its full work
  // later.
  Outcome outcome = Read();
  WriteBests(song.storeID, outcome);
  if (outcome.newBest) ProfileHelper::Instance().PushUserData(false);
}

RunResult::Raised RunResult::WriteBests(const std::string& storeID, Outcome& outcome) {
  HighScoreManager& scores = HighScoreManager::Instance();
  // What the run is measured against stays what the song held before it, however often the
  // run was kept on the way.
  if (beforeRun_ != Counter::RunNumber()) {
    beforeRun_ = Counter::RunNumber();
    // If the song held 100 and Keep wrote 150, a finish at 180, or still at 150, is compared with
    // 100 and remains a new best. The snapshot is keyed by run alone, so all calls for one run
    // must pass the same song.
    before_ = {scores.GetHighScore(storeID, ScoreType::Score),
               scores.GetHighScore(storeID, ScoreType::Star),
               scores.GetHighScore(storeID, ScoreType::Crown), scores.TotalStars()};
  }
  outcome.totalStarsBefore = before_.totalStars;
  outcome.newBest = outcome.score > 0 && outcome.score > before_.score;
  if (!outcome.newBest) return {};
  scores.UpdateHighScore(storeID, outcome.score, ScoreType::Score);
  if (outcome.crown > 0) scores.UpdateHighScore(storeID, outcome.crown, ScoreType::Crown);
  if (outcome.star > 0) scores.UpdateHighScore(storeID, outcome.star, ScoreType::Star);
  return {outcome.star > before_.star, outcome.crown > before_.crown};
}

}  // namespace keystride
