/*
 * Fills the popup from the game it is given and turns the player's choice, the back key or the end
 * of the countdown into one of two exits. OnDataSet takes the game and ShowMessages reads from it
 * the price and the one message worth showing. ContinueGame and FinishGame are the exits, and both
 * check answered_ first, so whichever comes first wins and the other does nothing. The game is
 * held by handle and checked on use, as it may be gone while the offer is open.
 */
#include "screens/continue_pop_up_controller.h"

#include <algorithm>
#include <string>

#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/high_score_manager.h"
#include "core/profile_helper.h"
#include "core/session_data_model.h"
#include "gameplay/board_scene.h"
#include "gameplay/counter.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/record_view.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/countdown_view.h"
#include "screens/main_game_scene_controller.h"
#include "screens/message_box_data_model.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;

constexpr float kRingSize = 320;
constexpr float kRingWidth = 30;
constexpr float kIconSize = 88;
constexpr float kIconStep = 110;

}  // namespace

// Wires every part the other methods use without a check: labels, record rows, countdown and
// buttons. The texts that depend on the run stay empty here and are filled by ShowMessages.
SceneController& ContinuePopUpController::Build(GameObject& root) {
  S::MakePanel(root, {900, 1240});
  auto& popup = root.AddComponent<ContinuePopUpController>();
  Transform& at = root.transform();
  popup.BuildCountdown(root);
  popup._txtEncourageMessage =
      &UIBuilder::AddLabel(at, "Encourage", {0, 40}, {800, 240}, "", 54, S::kInk);
  popup._txtSupportiveMessage =
      &UIBuilder::AddLabel(at, "Supportive", {0, 110}, {800, 110}, "", 54, S::kInk);
  // Both rows share one spot, which works because ShowMessages makes at most one of them visible.
  popup._starView =
      &RecordView::Build(at, "Stars", {0, 0}, S::STAR, S::kIconOff, S::kStar, kIconSize, kIconStep);
  popup._crownView = &RecordView::Build(at, "Crowns", {0, 0}, S::CROWN, S::kIconOff, S::kCrown,
                                        kIconSize, kIconStep);
  S::AddIcon(at, "Diamond", {-75, -190}, 80, S::DIAMOND, S::kDiamond);
  popup._txtPriceToContinue = &S::AddText(at, "Price", {75, -190}, {200, 110}, 72, S::kDiamond);
  Button& go = S::AddButton(at, "Continue", {-205, -440}, {370, S::kTouch},
                            "pu_continue_btn_continue", S::kAccent);
  Button& finish = S::AddButton(at, "Finish", {205, -440}, {370, S::kTouch},
                                "pu_continue_btn_finish", S::kMuted);
  go.onClick.Subscribe([&popup] { popup.ContinueGame(); });
  finish.onClick.Subscribe([&popup] { popup.FinishGame(); });
  return popup;
}

// A ring that fills around the seconds left.
void ContinuePopUpController::BuildCountdown(GameObject& root) {
  GameObject& ring =
      UIBuilder::Node(root.transform(), "Countdown", {0, 400}, {kRingSize, kRingSize});
  CountdownView& countdown = ring.AddComponent<CountdownView>();
  _countdown = &countdown;
  // The pieces are stacked in the order they are added: the track, the fill over it, the hole over
  // both and the number on top.
  UIBuilder::AddImage(ring.transform(), "Track", {0, 0}, {kRingSize, kRingSize},
                      Sprite::Rounded(kRingSize / 2), S::kLine);
  countdown._imgCountdown = &UIBuilder::AddImage(ring.transform(), "Fill", {0, 0},
                                                 {kRingSize, kRingSize}, Sprite::Solid(), S::kHot);
  countdown._imgCountdown->fillMethod = FillMethod::Radial;
  // The fill is a whole disc, and a card-coloured hole leaves only its rim to be seen: 320 - 2 *
  // 30 = 260 across.
  const float hole = kRingSize - 2 * kRingWidth;
  UIBuilder::AddImage(ring.transform(), "Hole", {0, 0}, {hole, hole}, Sprite::Rounded(hole / 2),
                      S::kCard);
  countdown._txtCountdown =
      &UIBuilder::AddLabel(ring.transform(), "Seconds", {0, 0}, {hole, hole}, "", 130, S::kInk);
}

// Clears the last answer, since a flag left set would make both buttons and the countdown do
// nothing.
void ContinuePopUpController::OnSceneEnable() {
  answered_ = false;
  SetBoardTouchable(false);
  StartCountDown();
}

// Undoes OnSceneEnable whichever way the popup goes, so that the board can be touched again.
void ContinuePopUpController::OnDisable() {
  // Closed some other way, the offer must not finish the run behind the next screen.
  if (CountdownView* countdown = _countdown.Get()) countdown->StopCountdown();
  SetBoardTouchable(true);
}

// Does nothing when the game is gone or has no board.
void ContinuePopUpController::SetBoardTouchable(bool touchable) {
  MainGameSceneController* game = maingame.Get();
  if (BoardScene* board = game ? game->board() : nullptr) board->board().SetTouchable(touchable);
}

// Eight steps of one second. Running out of time takes the same path as the finish button.
void ContinuePopUpController::StartCountDown() {
  _countdown->DoCountdown(COUNTDOWN_SECONDS, 1, [this] { FinishGame(); });
}

void ContinuePopUpController::OnDataSet(const std::any& data) {
  // The pointer form of any_cast gives null for data of another type instead of throwing, so the
  // data must hold exactly a MainGameSceneController pointer to count.
  const auto* game = std::any_cast<MainGameSceneController*>(&data);
  maingame = game ? *game : nullptr;
  // Everything optional is hidden first, because ShowMessages only ever shows things and may
  // return early.
  _starView->SetVisible(false, 0);
  _crownView->SetVisible(false, 0);
  _txtSupportiveMessage->gameObject().SetActive(false);
  _txtEncourageMessage->gameObject().SetActive(false);
  ShowMessages();
}

// Picks at most one message, in this order: the best score is reached, the best score is close, or
// the next star or crown is some tiles away. With all six records earned and neither of the first
// two true, none shows.
void ContinuePopUpController::ShowMessages() {
  MainGameSceneController* game = maingame.Get();
  const KeystrideGamePlay* run = game ? game->GameLogic() : nullptr;
  if (!run) return;
  const int32_t stars = Counter::GetQuantity(Counter::KeyStar);
  const int32_t score = Counter::GetQuantity(Counter::KeyScore);
  const auto& session = GameManager::Instance().SessionData();
  const auto& level = session ? session->currentLevel : nullptr;
  // A session without a level or song data counts as having no best score.
  const int32_t best = level && level->songData ? HighScoreManager::Instance().GetHighScore(
                                                      level->songData->storeID, ScoreType::Score)
                                                : 0;
  // Zero or less once the run has reached the best: a best of 100 and a score of 120 give -20.
  const int32_t gap = best - score;
  const int32_t next = run->GetNumTileTillNextStar(stars);
  // Kept in the field so that ContinueGame charges the same price the label shows.
  _priceToContinue = run->GetPriceForContinuePlaying();
  _txtPriceToContinue->text = S::FillIn(StrPriceFormat, std::to_string(_priceToContinue));

  const Localization& texts = engine().Service<Localization>();
  auto show = [&texts](Label& label, const char* key, int32_t value) {
    label.text = S::FillIn(texts.Get(key), std::to_string(value));
    label.gameObject().SetActive(true);
  };
  // With no best yet a run that scored nothing has no high score to tell of, nor one to reach.
  if (score > 0 && gap < 1) {
    show(*_txtEncourageMessage, "pu_continue_encourage_best", score);
  } else if (best > 0 && next > gap) {
    // Chosen when fewer points are missing to the best than tiles to the next record. With a best
    // of 100 and a score of 95 the gap is 5, so 12 tiles to go lead here and 5 tiles do not.
    show(*_txtEncourageMessage, "pu_continue_encourage", gap);
  } else if (stars <= 5) {
    // A record whose threshold is already behind comes with the next tile.
    show(*_txtSupportiveMessage, "pu_continue_supportive", std::max(next, 1));
    // Records one to three are stars and four to six are crowns. Two earned show star 3, three
    // earned show crown 3 - 2 = 1 and five earned show crown 3.
    RecordView& record = stars + 1 <= 3 ? *_starView : *_crownView;
    record.SetVisible(true, 0);
    record.ShowNumRecord(stars + 1 <= 3 ? stars + 1 : stars - 2);
  }
}

void ContinuePopUpController::ContinueGame() {
  if (answered_) return;
  ProfileHelper& profile = ProfileHelper::Instance();
  // This path leaves answered_ unset, so both buttons still work once the message box is closed.
  if (profile.CurrentDiamond() < _priceToContinue) {
    _countdown->StopCountdown();
    // With a price of 10 and 4 diamonds held, the box speaks of 6 missing.
    TellTooFewDiamonds(_priceToContinue - profile.CurrentDiamond());
    return;
  }
  // Set before the diamonds are taken, so that a second press cannot pay twice.
  answered_ = true;
  profile.SetCurrentDiamond(profile.CurrentDiamond() - _priceToContinue);
  AnalyticsHelper::Instance().LogClickItem("Continue Game");
  _countdown->StopCountdown();
  // The offer is closed before the run resumes.
  SceneManager::Instance().CloseScene();
  if (MainGameSceneController* game = maingame.Get()) game->ContinueGame(false);
}

// The offer stays open under the box, its countdown stopped: the player finishes when ready.
void ContinuePopUpController::TellTooFewDiamonds(int32_t missing) {
  const Localization& texts = engine().Service<Localization>();
  MessageBoxDataModel box(
      S::FillIn(texts.Get("pu_not_enough_diamonds_continue"), std::to_string(missing)), [] {});
  box.messageYes = texts.Get("pu_btn_ok");
  SceneManager::Instance().OpenPopup(Scenes::MessageBoxPopup, box);
}

// Reached from the finish button, the back key and the countdown's end, hence the check that only
// the first one counts.
void ContinuePopUpController::FinishGame() {
  if (answered_) return;
  answered_ = true;
  AnalyticsHelper::Instance().LogClickItem("Finish Game");
  _countdown->StopCountdown();
  // Closes the offer before opening the result screen, which is handed the game this popup was
  // given.
  SceneManager::Instance().CloseScene();
  SceneManager::Instance().OpenScene(Scenes::ResultUI, maingame.Get());
}

}  // namespace keystride
