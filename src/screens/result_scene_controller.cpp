/*
 * Builds the screen that follows a run and plays its timed reveal. Build lays out the widgets and
 * registers named animation states, and each time the scene is enabled ResetScene clears the last
 * visit before DisplaySongResult records the run and starts the count-up, badge, unlock and button
 * tasks. Those tasks run side by side on the main scheduler with this controller as owner, so
 * OnDisable can stop them together. They coordinate through isNavigatingAway, hasNewSongsUnlocked
 * and the last opened scene name, and their delays are tuned to each other.
 */
#include "screens/result_scene_controller.h"

#include "achievements/achievement_helper.h"
#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/high_score_manager.h"
#include "core/newly_unlocked_song_model.h"
#include "core/profile_helper.h"
#include "gameplay/run_result.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/io/localization.h"
#include "platform/render/canvas_group.h"
#include "platform/render/label.h"
#include "platform/time/animator.h"
#include "platform/time/scheduler.h"
#include "platform/time/sequence.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/ad_helper.h"
#include "screens/play_song.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"
#include "screens/song_item_view.h"
#include "services/admob_manager.h"
#include "song/midi_player.h"

namespace keystride {
namespace {

using S = ScreenStyle;

// Shared by Build, which places the widgets, and BuildAnimations, which slides them to the same
// places; changing a resting position anywhere else would make the slide end off the layout.
constexpr float kButtonsY = -560;
constexpr float kButtonX = 250;
constexpr float kOffScreenX = 1100;
constexpr float kShelfHiddenY = -1200;
constexpr double kSlideSeconds = 0.35;

// Searches depth first by exact name: a child is tested before its own descendants, and those
// before its next sibling. The parent itself is not tested, and null means no match.
GameObject* FindChild(Transform& parent, const std::string& name) {
  for (Transform* child : parent.children()) {
    if (child->gameObject().name() == name) return &child->gameObject();
    if (GameObject* found = FindChild(*child, name)) return found;
  }
  return nullptr;
}

// Null when there is no session or the session has no level, so callers must handle a result
// screen without a song.
std::shared_ptr<SongDataModel> CurrentSong() {
  const auto& session = GameManager::Instance().SessionData();
  return session && session->currentLevel ? session->currentLevel->songData : nullptr;
}

}  // namespace

// Heading and song row hang from the top edge group and the buttons from the bottom one, while the
// score stays on the page itself. BuildAnimations must come last, as it takes pointers to the
// badge, shelf and buttons made here.
SceneController& ResultSceneController::Build(GameObject& root) {
  auto& result = root.AddComponent<ResultSceneController>();
  S::AddBackground(root.transform());
  Transform& page = root.transform();
  Transform& top = CanvasAnchor::AddGroup(page, CanvasAnchor::Edge::Top);
  UIBuilder::AddKeyLabel(top, "Heading", {0, 640}, {960, 110}, "result_title", 64, S::kInk);
  result._songItem = &SongItemView::Build(top, 1000);
  result._songItem->transform().localPosition = {0, 430, 0};
  // The row shows this run; it starts no song, so it takes no taps and has no play mark.
  result._songItem->gameObject().GetComponent<Button>()->interactable = false;
  for (const char* piece : {"Play", "Index"}) {
    if (GameObject* shown = FindChild(result._songItem->transform(), piece))
      shown->SetActive(false);
  }
  UIBuilder::AddKeyLabel(page, "ScoreHeading", {0, 220}, {900, 60}, "result_score", 40, S::kMuted);
  result._txtScore =
      &UIBuilder::AddLabel(page, "Score", {0, 50}, {1000, 260}, TEXT_0, 220, S::kInk);
  result._txtScore->wrap = false;
  result._txtScore->shrinkToFit = true;
  result._txtHighScore =
      &UIBuilder::AddLabel(page, "HighScore", {0, -150}, {900, 80}, "", 52, S::kMuted);
  result._txtHighScore->wrap = false;
  result._txtHighScore->shrinkToFit = true;

  // Sits at the same spot as the high score label; ShowBestScore hides that label on a new best,
  // so the two do not overlap.
  Image& badge = UIBuilder::AddImage(page, "NewBestBadge", {0, -150}, {640, 120},
                                     Sprite::Rounded(60), S::kHot);
  Label& badgeText =
      UIBuilder::AddKeyLabel(badge.transform(), "Label", {0, 0}, {580, 100}, "result_new_best", 56);
  badgeText.wrap = false;
  badgeText.shrinkToFit = true;
  result.badge_ = &badge.gameObject();
  result._anmBestScore = &badge.gameObject().AddComponent<Animator>();

  result.buttons_ = &UIBuilder::Node(CanvasAnchor::AddGroup(page, CanvasAnchor::Edge::Bottom),
                                     "Buttons", {0, kButtonsY}, {1080, 300});
  Transform& row = result.buttons_->transform();
  UIBuilder::AddImage(row, "Shelf", {0, 0}, {1000, 260}, Sprite::Rounded(S::kCardRadius), S::kCard);
  result._btnMenu =
      &S::AddButton(row, "Menu", {-kButtonX, 0}, {440, S::kTouch}, "result_home", S::kMuted);
  result._btnReplay =
      &S::AddButton(row, "Replay", {kButtonX, 0}, {440, S::kTouch}, "result_replay", S::kAccent);
  // Above the shelf, sliding in with it: the song's practice.
  Button& practice =
      S::AddButton(row, "Practice", {0, 210}, {440, 120}, "practice_button", S::kMuted);
  practice.onClick.Subscribe([&result] { result.Practise(); });
  for (Button* button : {result._btnMenu, result._btnReplay, &practice}) {
    Label& caption = S::CaptionOf(*button);
    caption.wrap = false;
    caption.shrinkToFit = true;
  }
  // The handlers hold a reference to the component, which lives on the root above these buttons.
  result._btnMenu->onClick.Subscribe([&result] { result.Menu(); });
  result._btnReplay->onClick.Subscribe([&result] { result.Replay(); });

  result._anmMoveButton = &root.AddComponent<Animator>();
  result.BuildAnimations();
  return result;
}

// Registers the states under the exact names that Play and SetTrigger use elsewhere in the class,
// so a name must be changed in both places, spelling included. The lambdas copy the widget
// pointers, which must therefore stay valid as long as the animators can play.
void ResultSceneController::BuildAnimations() {
  TweenManager& tweens = engine().Service<TweenManager>();
  Transform* shelf = &buttons_->transform();
  Transform* menu = &_btnMenu->transform();
  Transform* replay = &_btnReplay->transform();
  GameObject* badge = badge_;
  // Applies the hidden pose at once and returns an empty Tween, as there is nothing to animate.
  // Menu waits off the left side, replay off the right, the shelf below, and the badge at scale 0
  // so that its pop can grow from nothing.
  _anmMoveButton->AddState("resetAnimations", [=] {
    shelf->localPosition.y = kShelfHiddenY;
    menu->localPosition.x = -kOffScreenX;
    replay->localPosition.x = kOffScreenX;
    badge->SetActive(false);
    badge->transform().localScale = {0, 0, 1};
    return Tween();
  });
  _anmMoveButton->AddState("ResultSceneTranlateButton", [=, &tweens] {
    return tweens.MoveLocal(*shelf, {0, kButtonsY, 0}, kSlideSeconds).SetEase(Ease::OutQuad);
  });
  // Join runs the replay slide alongside the menu slide, so both take 0.35 seconds together
  // instead of 0.7 in a row.
  _anmMoveButton->AddState("controlButtons", [=, &tweens] {
    Sequence in = tweens.CreateSequence();
    in.Append(tweens.MoveLocal(*menu, {-kButtonX, 0, 0}, kSlideSeconds).SetEase(Ease::OutBack));
    in.Join(tweens.MoveLocal(*replay, {kButtonX, 0, 0}, kSlideSeconds).SetEase(Ease::OutBack));
    return Tween(in);
  });
  // Overshoots to 1.15 in 0.2 seconds and settles at 1 in 0.12, so the pop lasts 0.32 seconds.
  _anmBestScore->AddState("NewBest", [=, &tweens] {
    Sequence pop = tweens.CreateSequence();
    pop.Append(tweens.ScaleTo(badge->transform(), {1.15f, 1.15f, 1}, 0.2).SetEase(Ease::OutQuad));
    pop.Append(tweens.ScaleTo(badge->transform(), {1, 1, 1}, 0.12).SetEase(Ease::InQuad));
    return Tween(pop);
  });
}

// The reset must come first: it clears the flags and kills the old count that DisplaySongResult is
// about to set anew.
void ResultSceneController::OnSceneEnable() {
  ResetScene();
  DisplaySongResult();
}

void ResultSceneController::OnDisable() {
  _anmMoveButton->Stop();
  // A hidden screen counts, checks and animates nothing; the next visit starts over.
  Scheduler::Main(engine()).StopOwnedBy(this);
  countUp_.Kill();
}

// Returns the screen to its state before any result. unlockChecked_ starts true because most of
// the flow has nothing to check; only DisplaySongResult lowers it, when there are songs to
// announce.
void ResultSceneController::ResetScene() {
  isNavigatingAway = false;
  hasNewSongsUnlocked = false;
  newBest_ = false;
  counted_ = false;
  unlockChecked_ = true;
  unlocked_.clear();
  // Killed before the text is set to zero, or a count left running could write its number over it.
  countUp_.Kill();
  _anmMoveButton->Play("resetAnimations");
  _txtScore->text = TEXT_0;
}

void ResultSceneController::DisplaySongResult() {
  MidiPlayer::Instance().SetShouldPlay(true);
  badge_->SetActive(false);
  const std::shared_ptr<SongDataModel> song = CurrentSong();
  RunResult& runs = engine().Service<RunResult>();
  // A run the game recorded already (a second visit) is shown, not counted again.
  const bool recordedHere = !runs.Recorded();
  // Recorded() has to be read before this call, since afterwards the run counts as recorded and
  // its unlocked songs would not be announced. The song may be null here.
  const RunResult::Outcome& outcome = runs.Record(song.get());
  score_ = outcome.score;
  star_ = outcome.star;
  crown_ = outcome.crown;
  newBest_ = outcome.newBest;

  _songItem->gameObject().SetActive(song != nullptr);
  if (song) {
    _songItem->SetModel(song);
    _songItem->RefreshView();
  }
  // Starts after 0.5 seconds and runs for 1.0, so the score is complete at about 1.5 seconds,
  // ahead of the badge and the buttons at 2.0 or later.
  countUp_ = engine()
                 .Service<TweenManager>()
                 .FromTo<int>(0, score_, COUNT_SECONDS,
                              [this](int value) { _txtScore->text = std::to_string(value); })
                 .SetDelay(COUNT_DELAY)
                 .SetLink(gameObject())
                 .OnComplete([this] { counted_ = true; });
  // Without a song there is no best score or unlock to show, but the buttons must still slide in
  // so that the player can leave.
  if (!song) {
    Log::Warning("The result screen has no song to record the run for");
    _txtHighScore->text = "";
    Scheduler::Main(engine()).Start(AnimateButtons(BUTTONS_DELAY), this);
    return;
  }
  const std::string& storeID = song->storeID;
  // Crowns take the place of stars: a run with one crown or more shows its crowns, and the star
  // count is passed on only at zero crowns.
  if (crown_ >= 1) {
    _songItem->SetNumCrowns(crown_);
  } else {
    _songItem->SetNumStars(star_);
  }
  // Lowered before the task starts, so isSettled cannot report true between the end of the count
  // and the popup.
  if (recordedHere && !outcome.unlocked.empty()) {
    unlockChecked_ = false;
    Scheduler::Main(engine()).Start(CheckUnlockSongs(outcome.unlocked), this);
  }
  _songItem->RefreshView();  // the row's best follows the record just made
  ShowBestScore(storeID);
  // A new best holds the buttons back to 3.0 seconds, because the badge appears at 2.0 and needs
  // time for its pop.
  Scheduler::Main(engine()).Start(AnimateButtons(newBest_ ? BUTTONS_DELAY_NEW_BEST : BUTTONS_DELAY),
                                  this);
}

// Shows either the stored best or the badge. newBest_ must already be set from the run's outcome,
// and the run recorded, so that the stored best is up to date.
void ResultSceneController::ShowBestScore(const std::string& storeID) {
  _txtHighScore->gameObject().SetActive(!newBest_);
  if (!newBest_) {
    const int best = HighScoreManager::Instance().GetHighScore(storeID, ScoreType::Score);
    const std::string format = engine().Service<Localization>().Get(HighScoreFormat);
    _txtHighScore->text = S::FillIn(format, std::to_string(best));
  } else {
    Scheduler::Main(engine()).Start(ShowNewBest(), this);
  }
}

Task ResultSceneController::ShowNewBest() {
  co_await Seconds(NEW_BEST_DELAY);
  // The badge is activated before the trigger because the animator sits on that same object, which
  // the reset left inactive.
  badge_->SetActive(true);
  _anmBestScore->SetTrigger("NewBest");
}

// The songs were counted unlocked with the run's record.
Task ResultSceneController::CheckUnlockSongs(std::vector<std::shared_ptr<SongDataModel>> songs) {
  // After this one frame hasNewSongsUnlocked is raised, long before AnimateButtons reads it at 2.0
  // seconds or later. Raising it only after the longer wait, at 2.5 seconds, would let the buttons
  // slide in without waiting for the popup.
  co_await NextFrame();
  if (isNavigatingAway) {
    unlockChecked_ = true;
    co_return;
  }
  hasNewSongsUnlocked = true;
  if (const auto& session = GameManager::Instance().SessionData()) {
    session->needAttentionSongList = true;
  }
  co_await Seconds(UNLOCK_CHECK_DELAY);
  // The player may have left during the wait: the popup must not open over the next screen.
  if (isNavigatingAway) {
    // Set on the early exits as well, so that leaving does not keep isSettled false.
    unlockChecked_ = true;
    co_return;
  }
  // Copied before the list is moved into the popup's model below; in the reverse order
  // unlockedSongs would come back empty.
  unlocked_ = songs;
  unlockChecked_ = true;
  SceneManager::Instance().OpenPopup(Scenes::SongUnlockedPopup,
                                     NewlyUnlockedSongModel{std::move(songs)});
}

// Brings in the shelf first and the two main buttons 2.0 seconds later, so with no new best and no
// unlocks they start sliding about 4.0 seconds after the screen opens.
Task ResultSceneController::AnimateButtons(double delay) {
  co_await Seconds(delay);
  // The popup opens about 2.5 seconds in, and this check plus the settle time reaches 3.5 at the
  // earliest (2.0 + 1.5). The loop therefore starts with the popup already announced, and waits
  // until the last opened scene is the result screen again.
  if (hasNewSongsUnlocked) {
    co_await Seconds(POPUP_SETTLE_SECONDS);
    while (SceneManager::Instance().LastOpenSceneName.find("ResultUI") == std::string::npos) {
      co_await Seconds(POPUP_POLL_SECONDS);
    }
    co_await Seconds(POPUP_CLOSED_SECONDS);
  }
  _anmMoveButton->Play("ResultSceneTranlateButton");
  co_await Seconds(CONTROL_BUTTONS_DELAY);
  _anmMoveButton->Play("controlButtons");
}

bool ResultSceneController::isSettled() const {
  return counted_ && unlockChecked_;
}

std::vector<std::string> ResultSceneController::unlockedSongs() const {
  std::vector<std::string> ids;
  for (const auto& song : unlocked_) ids.push_back(song->storeID);
  return ids;
}

// The flag is raised before the scene changes, so a pending unlock check gives up instead of
// opening its popup.
void ResultSceneController::Menu() {
  isNavigatingAway = true;
  SceneManager::Instance().OpenScene(Scenes::HomeUI, {}, false);
}

// A rewarded video replays only once watched to its end; an interstitial replays when it closes.
void ResultSceneController::Replay() {
  AdmobManager& ads = AdmobManager::Instance();
  // The ad's callback arrives later, when this screen may be gone; the handle is tested before
  // use, where a plain pointer could dangle.
  Handle<ResultSceneController> self(this);
  if (ads.IsVideoLoaded()) {
    ads.ShowVideo([self](bool rewarded) {
      if (self && rewarded) self->ReplayGame();
    });
  } else {
    AdHelper::Instance().ShowScreenInterstitial([self] {
      if (self) self->ReplayGame();
    });
  }
}

void ResultSceneController::ReplayGame() {
  AnalyticsHelper::Instance().LogClickItem("Try replay song in RESULT");
  const auto& session = GameManager::Instance().SessionData();
  // isNavigatingAway is raised only if the song really starts. On false the player stays here, and
  // the unlock popup may still open.
  if (PlaySong(session ? session->currentLevel : nullptr, SongOrigin::Result)) {
    isNavigatingAway = true;
  }
}

// Does nothing without a level, since the practice screen is handed the session's current level as
// its data.
void ResultSceneController::Practise() {
  const auto& session = GameManager::Instance().SessionData();
  if (!session || !session->currentLevel) return;
  isNavigatingAway = true;
  SceneManager::Instance().OpenScene(Scenes::PracticeUI, session->currentLevel, false);
}

// Closing would uncover the board of the run that just ended; back leads home as Menu does.
void ResultSceneController::OnKeyBack() {
  Menu();
}

bool ResultSceneController::IsBought(const std::string& storeID) {
  return SongItemView::IsBought(storeID);
}

}  // namespace keystride
