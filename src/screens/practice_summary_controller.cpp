/*
 * Shows the results of a practice and offers the ways on. OnDataSet just stores the summary;
 * OnSceneEnable writes the figures into the labels made by Build and then saves the player's data,
 * so a summary has to arrive before the scene is enabled to be seen. Again takes the plan from the
 * summary and the level from the session, which Options also uses.
 */
#include "screens/practice_summary_controller.h"

#include <string>

#include "core/game_manager.h"
#include "core/profile_helper.h"
#include "core/session_data_model.h"
#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/ui_builder.h"
#include "screens/play_song.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;

// The order matches the values in Show, and the count has to match kRows: a new row needs a key
// here, a value there and a larger kRows.
constexpr const char* kRowKeys[] = {"practice_passes", "practice_clean_passes",  "practice_wrong",
                                    "practice_missed", "practice_tempo_reached", "practice_best"};
constexpr float kRowsTop = 300;
constexpr float kRowStep = 110;

std::string Percent(int value) {
  // A tempo of 0 or less reads as "-", and 85 reads as "85%".
  return value > 0 ? std::to_string(value) + "%" : "-";
}

}  // namespace

SceneController& PracticeSummaryController::Build(GameObject& root) {
  auto& screen = root.AddComponent<PracticeSummaryController>();
  S::AddBackground(root.transform());
  Transform& page = root.transform();
  Transform& top = CanvasAnchor::AddGroup(page, CanvasAnchor::Edge::Top);
  UIBuilder::AddKeyLabel(top, "Heading", {0, 640}, {960, 110}, "practice_summary_title", 64,
                         S::kInk);
  screen.song_ = &UIBuilder::AddLabel(top, "Song", {0, 500}, {960, 80}, "", 48, S::kMuted);
  screen.song_->wrap = false;
  screen.song_->shrinkToFit = true;
  // The card's centre is 2.5 steps below the first row, half of the five steps between six rows:
  // 300 - 275 = 25. The 2.5 has to change with kRows.
  UIBuilder::AddImage(page, "Card", {0, kRowsTop - kRowStep * 2.5f}, {1000, kRowStep * kRows + 60},
                      Sprite::Rounded(S::kCardRadius), S::kCard);
  for (int i = 0; i < kRows; ++i) {
    const float y = kRowsTop - kRowStep * static_cast<float>(i);
    Label& name = S::AddText(page, std::string("Row") + std::to_string(i), {-120, y}, {680, 90}, 44,
                             S::kInk, kRowKeys[i]);
    name.wrap = false;
    name.shrinkToFit = true;
    screen.values_[i] = &UIBuilder::AddLabel(page, std::string("Value") + std::to_string(i),
                                             {340, y}, {240, 90}, "0", 52, S::kInk);
  }
  Transform& foot = CanvasAnchor::AddGroup(page, CanvasAnchor::Edge::Bottom);
  Button& home =
      S::AddButton(foot, "Menu", {-330, -560}, {300, S::kTouch}, "result_home", S::kMuted);
  Button& options =
      S::AddButton(foot, "Options", {0, -560}, {300, S::kTouch}, "practice_options", S::kMuted);
  Button& again =
      S::AddButton(foot, "Again", {330, -560}, {300, S::kTouch}, "practice_again", S::kAccent);
  for (Button* button : {&home, &options, &again}) {
    Label& caption = S::CaptionOf(*button);
    caption.wrap = false;
    caption.shrinkToFit = true;
  }
  home.onClick.Subscribe([&screen] { screen.Home(); });
  options.onClick.Subscribe([&screen] { screen.Options(); });
  again.onClick.Subscribe([&screen] { screen.Again(); });
  return screen;
}

void PracticeSummaryController::OnDataSet(const std::any& data) {
  // Data of another type leaves the summary as it was.
  if (const auto* summary = std::any_cast<PracticeSummary>(&data)) summary_ = *summary;
}

void PracticeSummaryController::OnSceneEnable() {
  Show();
  // Saves even when there is no summary, since the early return in Show ends just Show.
  ProfileHelper::Instance().SaveLocalUserData();
}

void PracticeSummaryController::Show() {
  if (!summary_) return;
  const PracticeProgress& p = summary_->progress;
  song_->text = summary_->songName;
  const std::string values[kRows] = {
      std::to_string(p.Passes()),
      std::to_string(p.CleanPasses()),
      std::to_string(p.Wrong()),
      std::to_string(p.Missed()),
      Percent(p.Tempo()),
      Percent(ProfileHelper::Instance().PractisedTempo(summary_->storeID))};
  for (int i = 0; i < kRows; ++i) values_[i]->text = values[i];
}

void PracticeSummaryController::Home() {
  SceneManager::Instance().OpenScene(Scenes::HomeUI, {}, false);
}

void PracticeSummaryController::Again() {
  const auto& session = GameManager::Instance().SessionData();
  // The session must still hold the level, as the summary has the plan and the song's id and name
  // but no level; otherwise the button leads home.
  if (!summary_ || !session || !session->currentLevel) return Home();
  PlayPractice(session->currentLevel, summary_->progress.Plan());
}

void PracticeSummaryController::Options() {
  const auto& session = GameManager::Instance().SessionData();
  // No summary is needed here, just the level, passed on as the shared_ptr that
  // PracticeSceneController::OnDataSet casts to.
  if (!session || !session->currentLevel) return Home();
  SceneManager::Instance().OpenScene(Scenes::PracticeUI, session->currentLevel, false);
}

}  // namespace keystride
