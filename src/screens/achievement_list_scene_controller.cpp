/*
 * Builds and runs the achievement screen, with two tabs that each own a list view. Build creates
 * the hierarchy and stores the animator, tab and view pointers that the other methods use without
 * null checks. OnSceneEnable starts the show animation, clears the attention flag, subscribes to
 * scene changes and selects the current tab; OnDisable takes that subscription back.
 */
#include "screens/achievement_list_scene_controller.h"

#include "core/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/time/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/achievement_list_view.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"
#include "screens/screen_transitions.h"

namespace keystride {
namespace {

using S = ScreenStyle;

}  // namespace

SceneController& AchievementListSceneController::Build(GameObject& root) {
  auto& screen = root.AddComponent<AchievementListSceneController>();
  S::AddBackground(root.transform());
  Transform& canvas = ScreenTransitions::AddPage(root);
  screen._animator = root.GetComponent<Animator>();
  Transform& top = CanvasAnchor::AddGroup(canvas, CanvasAnchor::Edge::Top);
  S::AddText(top, "Title", {-220, 690}, {560, 110}, 72, S::kInk, "ach_title");
  const bool debug = GameManager::Instance().debugCommands;
  struct Tab {
    const char* name;
    const char* key;
    AchievementType type;
  };
  const Tab tabs[kTabs] = {{"AchTabDaily", "ach_tab_daily", AchievementType::RepeatDaily},
                           {"AchTabAll", "ach_tab_all", AchievementType::Once}};
  for (int i = 0; i < kTabs; ++i) {
    const auto at = static_cast<size_t>(i);
    // The tabs' positions are 510 apart and each is 490 wide, which leaves a gap of 20.
    Button& tab = S::AddButton(top, tabs[i].name, {i == 0 ? -255.0f : 255.0f, 530},
                               {490, S::kTouch}, tabs[i].key, S::kAccent);
    // The index is captured by value because the loop variable is gone by the time a tab is
    // pressed.
    tab.onClick.Subscribe([&screen, i] { screen.SelectTab(i); });
    screen._tabs[at] = &tab;
    screen._views[at] =
        &AchievementListView::Build(canvas, {0, -170}, {1040, 1204}, tabs[i].type, debug);
    CanvasAnchor::Pin(screen._views[at]->gameObject(), CanvasAnchor::Edge::Stretch);
  }
  return screen;
}

void AchievementListSceneController::OnSceneEnable() {
  SceneManager& scenes = SceneManager::Instance();
  // Mirrors OnSceneChange: this page leaves to the left for the settings and comes back from them
  // to the right.
  _animator->SetTrigger(scenes.BeforeScene == Scenes::SettingUI ? "showtoright" : "showtoleft");
  GameManager& game = GameManager::Instance();
  if (game.SessionData()) game.SessionData()->needAttentionAchievement = false;
  sceneChange_ = scenes.onSceneChange.Subscribe([this](Scenes target) { OnSceneChange(target); });
  // The hidden tab's list is fetched again when it is chosen.
  SelectTab(_currentTab);
}

void AchievementListSceneController::OnDisable() {
  // The scene manager may be gone before this screen, so its existence is checked before it is
  // used.
  if (SceneManager::HasInstance()) SceneManager::Instance().onSceneChange.Unsubscribe(sceneChange_);
}

void AchievementListSceneController::SelectTab(int index) {
  _currentTab = index;
  for (size_t i = 0; i < _tabs.size(); ++i) {
    const bool on = static_cast<int>(i) == index;
    _views[i]->gameObject().SetActive(on);
    _tabs[i]->gameObject().GetComponent<Image>()->color = on ? S::kAccent : S::kCardLocked;
    S::CaptionOf(*_tabs[i]).color = on ? S::kCard : S::kInk;
  }
  // Only the chosen list fetches, after it has been activated; choosing the tab already shown
  // fetches its records again.
  _views[static_cast<size_t>(index)]->Refresh();
}

void AchievementListSceneController::OnSceneChange(Scenes target) {
  _animator->SetTrigger(target == Scenes::SettingUI ? "hidetoleft" : "hidetoright");
}

void AchievementListSceneController::OnKeyBack() {
  SceneManager::Instance().OpenExitConfirmation();
}

}  // namespace keystride
