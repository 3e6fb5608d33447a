/*
 * Puts a level into the session and opens the game screen on it, for normal play or for practice.
 * Both ways set currentLevel before OpenScene, so the level travels through GameManager, while the
 * scene data carries just a replay mark or the practice plan. The song overload wraps its song in
 * a new level and goes on through the level overload.
 */
#include "screens/play_song.h"

#include <string>
#include <utility>

#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/lives_manager.h"
#include "core/profile_helper.h"
#include "core/session_data_model.h"
#include "screens/scene_manager.h"

namespace keystride {

bool PlaySong(std::shared_ptr<LevelDataModel> level, SongOrigin origin) {
  if (origin != SongOrigin::Splash) {
    LivesManager& lives = LivesManager::Instance();
    if (!lives.CanPlaySong()) {
      lives.SuggestRechargeLives();
      return false;
    }
  }
  if (origin == SongOrigin::Home) AnalyticsHelper::Instance().LogClickItem("Replay last song");
  GameManager& game = GameManager::Instance();
  if (!game.SessionData()) game.SetSessionData(std::make_shared<SessionDataModel>());
  game.SessionData()->currentLevel = std::move(level);
  std::any data;
  if (origin == SongOrigin::Result) data = std::string("replay");
  SceneManager::Instance().OpenScene(Scenes::MainGame, std::move(data), false);
  return true;
}

void PlayPractice(std::shared_ptr<LevelDataModel> level, const PracticePlan& plan) {
  // Reads storeID before the move below empties `level`. A level without song data still opens,
  // with no options remembered.
  if (level && level->songData) {
    ProfileHelper::Instance().SetPracticeOptions(level->songData->storeID, plan.Spec());
  }
  GameManager& game = GameManager::Instance();
  if (!game.SessionData()) game.SetSessionData(std::make_shared<SessionDataModel>());
  game.SessionData()->currentLevel = std::move(level);
  SceneManager::Instance().OpenScene(Scenes::MainGame, plan, false);
}

bool PlaySong(std::shared_ptr<SongDataModel> song, SongOrigin origin) {
  auto level = std::make_shared<LevelDataModel>();
  level->songData = std::move(song);
  return PlaySong(std::move(level), origin);
}

}  // namespace keystride
