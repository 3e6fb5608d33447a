#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/time/task.h"
#include "platform/time/tween.h"
#include "platform/ui/scene_controller.h"
#include "screens/song_item_view.h"
#include "song/song_data_model.h"

namespace keystride {

class Animator;
class Button;
class GameObject;
class Label;

// The screen after a run: the song's row with the stars or crowns earned, the score counting
// up, the best score or a new-best badge, and the home and replay buttons that slide in once
// the counting is over. It ends the run in the player's records (RunResult: new bests, the life
// of a run that scored nothing, counters, the save) and, when the star total passed the
// threshold of further songs, lists them in the unlocked-songs popup.
class ResultSceneController : public SceneController {
 public:
  // The key of "Best: {0}", as the song rows show it.
  static constexpr const char* HighScoreFormat = SongItemView::HighScoreFormat;
  static constexpr const char* TEXT_0 = "0";
  static constexpr double COUNT_DELAY = 0.5;
  static constexpr double COUNT_SECONDS = 1.0;
  static constexpr double UNLOCK_CHECK_DELAY = 2.5;
  static constexpr double NEW_BEST_DELAY = 2.0;
  static constexpr double BUTTONS_DELAY = 2.0;
  static constexpr double BUTTONS_DELAY_NEW_BEST = 3.0;
  static constexpr double POPUP_SETTLE_SECONDS = 1.5;
  static constexpr double POPUP_POLL_SECONDS = 0.1;
  static constexpr double POPUP_CLOSED_SECONDS = 0.8;
  static constexpr double CONTROL_BUTTONS_DELAY = 2.0;

  static SceneController& Build(GameObject& root);

  void ResetScene();
  void DisplaySongResult();
  void Menu();
  // The replay button.
  void Replay();
  void ReplayGame();
  // The practice screen of the song just played.
  void Practise();
  void OnKeyBack() override;
  static bool IsBought(const std::string& storeID);

  // This run's score, its stars (0 to 3) and crowns (0 to 3).
  int score() const { return score_; }
  int star() const { return star_; }
  int crown() const { return crown_; }
  // Whether this run raised the song's best score (never a run that scored nothing).
  bool isNewBest() const { return newBest_; }
  // True once the score has counted up and the unlock check either found nothing or opened the
  // popup.
  bool isSettled() const;
  // The storeIDs of the songs this run unlocked, as the popup lists them; empty when none.
  std::vector<std::string> unlockedSongs() const;

 protected:
  void OnSceneEnable() override;
  void OnDisable() override;

 private:
  void BuildAnimations();
  void ShowBestScore(const std::string& storeID);
  Task CheckUnlockSongs(std::vector<std::shared_ptr<SongDataModel>> songs);
  Task AnimateButtons(double delay);
  Task ShowNewBest();

  Animator* _anmBestScore = nullptr;
  Animator* _anmMoveButton = nullptr;
  SongItemView* _songItem = nullptr;
  Label* _txtScore = nullptr;
  Label* _txtHighScore = nullptr;
  GameObject* badge_ = nullptr;
  GameObject* buttons_ = nullptr;
  Button* _btnMenu = nullptr;
  Button* _btnReplay = nullptr;
  int score_ = 0;
  int star_ = 0;
  int crown_ = 0;
  bool newBest_ = false;
  bool isNavigatingAway = false;
  bool hasNewSongsUnlocked = false;
  bool counted_ = false;
  bool unlockChecked_ = false;
  std::vector<std::shared_ptr<SongDataModel>> unlocked_;
  Tween countUp_;
};

}  // namespace keystride
