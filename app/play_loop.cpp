#include "play_loop.h"

#include <algorithm>
#include <ostream>

#include "core/game_manager.h"
#include "core/high_score_manager.h"
#include "core/lives_manager.h"
#include "core/profile_helper.h"
#include "core/session_data_model.h"
#include "gameplay/board_scene.h"
#include "gameplay/keystride_game_play.h"
#include "platform/input/input.h"
#include "platform/input/key.h"
#include "platform/io/json_record.h"
#include "platform/ui/button.h"
#include "platform/ui/scene_popup_manager.h"
#include "screen_buttons.h"
#include "screens/continue_pop_up_controller.h"
#include "screens/home_scene_controller.h"
#include "screens/play_song.h"
#include "screens/practice_summary_controller.h"
#include "screens/result_scene_controller.h"
#include "screens/scene_names.h"
#include "screens/song_item_view.h"
#include "screens/song_list_view.h"
#include "services/ads_manager.h"
#include "services/house_ad_network.h"
#include "services/house_ad_view.h"

namespace keystride {
namespace {

constexpr int kFinger = 0;
// Game time a step may take before the loop gives up: a launch that never reaches the home
// screen, a board that never gets ready, a result that never settles.
constexpr double kStepLimit = 120;
// After a press, the time the game gets to open what it opens.
constexpr double kSettleAfterPress = 1.0;

}  // namespace

bool PlayLoop::Press(const Button& button) {
  for (const ScreenButtons::Entry& entry : ScreenButtons::Find(engine_)) {
    if (entry.button != &button) continue;
    engine_.Service<Input>().Tap(kFinger, entry.point);
    return true;
  }
  return false;
}

bool PlayLoop::AdInTheWay() {
  auto* house = AdsManager::HasInstance()
                    ? dynamic_cast<HouseAdNetwork*>(AdsManager::Instance().adNetwork())
                    : nullptr;
  HouseAdView* ad = house ? house->shownAd() : nullptr;
  if (!ad || ad->isClosed()) return false;
  if (ad->closeButton) Press(*ad->closeButton);  // once its close button shows
  return true;
}

PlayLoop::PlayLoop(Engine& engine, Settings settings, std::ostream& out, std::ostream& err)
    : engine_(engine), settings_(std::move(settings)), out_(out), err_(err) {
  // The song file of the command line opens the board by itself.
  if (settings_.storeID.empty()) GoTo(Step::Opening);
}

void PlayLoop::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Late || step_ == Step::Done) return;
  if (bot_) bot_->OnFrame(phase);
  switch (step_) {
    case Step::Launching:
      return Launch();
    case Step::Opening:
      return Open();
    case Step::Playing:
      return Play();
    case Step::Answering:
      return Answer();
    case Step::Settling:
      return Settle();
    case Step::Done:
      return;
  }
}

void PlayLoop::GoTo(Step step) {
  step_ = step;
  stepStartedAt_ = engine_.time().time;
}

bool PlayLoop::StepTimedOut() {
  if (engine_.time().time - stepStartedAt_ < kStepLimit) return false;
  Fail("the game did not get past " + FrontScreen());
  return true;
}

// On the home screen with its songs listed: the song's row is brought into view and pressed
// (its buy button while it is locked).
void PlayLoop::Launch() {
  if (StepTimedOut()) return;
  auto* home = engine_.FindObjectOfType<HomeSceneController>();
  if (!home || AdInTheWay() || engine_.time().time < pressAllowedAt_) return;
  if (FrontScreen() != SceneNames::GetSceneName(Scenes::HomeUI)) {
    // A popup over the home screen (the daily gift, an ad of the game's own) is put away.
    if (TopScreen() == SceneNames::GetSceneName(Scenes::HomeUI)) {
      engine_.Service<Input>().StrokeKey(Key::Escape);
      pressAllowedAt_ = engine_.time().time + kSettleAfterPress;
    }
    return;
  }
  const auto& store = GameManager::Instance().StoreData();
  if (!store) return;
  auto song = std::find_if(store->listAllSongs.begin(), store->listAllSongs.end(),
                           [this](const auto& s) { return s && s->storeID == settings_.storeID; });
  if (song == store->listAllSongs.end()) {
    return Fail("the catalogue has no song \"" + settings_.storeID + "\"");
  }
  // The row comes into view once the home screen has listed its songs.
  SongItemView* row = home->songList().FocusSong(settings_.storeID);
  if (!row) return;
  // An open song's practice starts as its practice screen's Start does; a locked song goes
  // the way a tap on its buy button goes.
  if (settings_.practice && !row->isLocked()) {
    auto level = std::make_shared<LevelDataModel>();
    level->songData = *song;
    PlayPractice(std::move(level), *settings_.practice);
    return GoTo(Step::Opening);
  }
  if (Press(row->PlayOrBuyButton())) GoTo(Step::Opening);
}

// The press opens the board, or the screen that stands in its way.
void PlayLoop::Open() {
  if (engine_.time().time - stepStartedAt_ < kSettleAfterPress) return;
  // The song file of the command line is on its way to the board.
  if (settings_.storeID.empty() && FrontScreen() != SceneNames::GetSceneName(Scenes::MainGame)) {
    StepTimedOut();
    return;
  }
  if (FrontScreen() != SceneNames::GetSceneName(Scenes::MainGame)) return Finish(FrontScreen());
  GoTo(Step::Playing);
}

void PlayLoop::Play() {
  if (AdInTheWay()) return;
  if (bot_) {
    if (!bot_->finished()) return;
    bot_.reset();
    // A practice without an end of its own ends when the bot's time is up.
    if (BoardScene* board = engine_.FindObjectOfType<BoardScene>()) board->run().StopPractice();
    return GoTo(Step::Answering);
  }
  if (StepTimedOut()) return;
  BoardScene* board = engine_.FindObjectOfType<BoardScene>();
  // After a continue the run leaves its game over once the offer has closed.
  if (!board || !board->ready() || board->run().CurrentGameStage() == GameState::GameOver) return;
  // A run continued goes on for as many tiles again before the bot misses.
  BoardBot::Plan plan = settings_.plan;
  if (plan.kind == BoardBot::Kind::MissAt || plan.kind == BoardBot::Kind::WrongAt) {
    plan.tiles += board->run().TilesConsumed();
  }
  bot_ = std::make_unique<BoardBot>(engine_, board, plan, settings_.seconds);
}

// After the run: the continue offer is taken or declined, or the result screen is already up.
void PlayLoop::Answer() {
  if (StepTimedOut()) return;
  const std::string front = FrontScreen();
  if (front == ResultScreen()) return GoTo(Step::Settling);
  if (front != SceneNames::GetSceneName(Scenes::ContinuePopup)) return;
  auto* offer = engine_.FindObjectOfType<ContinuePopUpController>();
  if (!offer) return;
  const int diamonds = ProfileHelper::Instance().CurrentDiamond();
  if (settings_.answer == Continue::Always && diamonds >= offer->_priceToContinue) {
    offer->ContinueGame();
    ++continues_;
    return GoTo(Step::Playing);
  }
  offer->FinishGame();
}

void PlayLoop::Settle() {
  if (StepTimedOut()) return;
  if (settings_.practice) {
    if (engine_.FindObjectOfType<PracticeSummaryController>()) FinishPractice(ResultScreen());
    return;
  }
  auto* result = engine_.FindObjectOfType<ResultSceneController>();
  if (!result || !result->isSettled()) return;
  // The unlocked-songs popup may stand over it; the summary lists what it shows.
  Finish(SceneNames::GetSceneName(Scenes::ResultUI));
}

std::string PlayLoop::FrontScreen() const {
  auto* manager = engine_.FindObjectOfType<ScenePopupManager>();
  std::vector<std::string> popups = manager ? manager->popupNames() : std::vector<std::string>{};
  return popups.empty() ? TopScreen() : popups.back();
}

std::string PlayLoop::TopScreen() const {
  auto* manager = engine_.FindObjectOfType<ScenePopupManager>();
  std::vector<std::string> screens = manager ? manager->screenNames() : std::vector<std::string>{};
  return screens.empty() ? "" : screens.back();
}

void PlayLoop::Finish(const std::string& screen) {
  if (settings_.practice) return FinishPractice(screen);
  step_ = Step::Done;
  const auto* result = engine_.FindObjectOfType<ResultSceneController>();
  const bool atResult = result && screen == SceneNames::GetSceneName(Scenes::ResultUI);
  HighScoreManager& scores = HighScoreManager::Instance();
  Json summary = {
      {"screen", screen},
      {"score", atResult ? result->score() : 0},
      {"stars", atResult ? result->star() : 0},
      {"crowns", atResult ? result->crown() : 0},
      {"newBest", atResult && result->isNewBest()},
      {"best", scores.GetHighScore(settings_.storeID, ScoreType::Score)},
      {"lives", LivesManager::Instance().CurrentLife()},
      {"diamonds", ProfileHelper::Instance().CurrentDiamond()},
      {"totalStars", scores.TotalStars()},
      {"unlocked", atResult ? result->unlockedSongs() : std::vector<std::string>{}},
      {"continues", continues_},
  };
  if (settings_.summary) out_ << ToJsonText(summary) << std::endl;
  engine_.Quit();
}

std::string PlayLoop::ResultScreen() const {
  return SceneNames::GetSceneName(settings_.practice ? Scenes::PracticeSummary : Scenes::ResultUI);
}

void PlayLoop::FinishPractice(const std::string& screen) {
  step_ = Step::Done;
  const auto* shown = engine_.FindObjectOfType<PracticeSummaryController>();
  Json practice = Json::object();
  if (shown && shown->summary()) {
    const PracticeSummary& summary = *shown->summary();
    const PracticeProgress& p = summary.progress;
    practice = {
        {"tempo", p.Tempo()},
        {"passes", p.Passes()},
        {"cleanPasses", p.CleanPasses()},
        {"wrong", p.Wrong()},
        {"missed", p.Missed()},
        {"best", ProfileHelper::Instance().PractisedTempo(summary.storeID)},
    };
  }
  Json out = {
      {"screen", screen},
      {"practice", practice},
      {"lives", LivesManager::Instance().CurrentLife()},
      {"diamonds", ProfileHelper::Instance().CurrentDiamond()},
  };
  if (settings_.summary) out_ << ToJsonText(out) << std::endl;
  engine_.Quit();
}

void PlayLoop::Fail(const std::string& reason) {
  step_ = Step::Done;
  exitCode_ = 1;
  err_ << "keystride: " << reason << "\n";
  engine_.Quit();
}

}  // namespace keystride
