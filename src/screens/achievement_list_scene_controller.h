#pragma once

#include <array>

#include "platform/ui/scene_controller.h"
#include "screens/scenes.h"

namespace keystride {

class AchievementListView;
class Animator;
class Button;
class GameObject;

// The achievement list: a tab of the daily achievements and one of the lasting ones, each a
// list where unlocked achievements are claimed. It comes back on the tab last shown.
class AchievementListSceneController : public SceneController {
 public:
  static constexpr int kTabs = 2;

  static SceneController& Build(GameObject& root);

  void OnKeyBack() override;
  void OnSceneChange(Scenes target);
  void SelectTab(int index);

  int currentTab() const { return _currentTab; }
  AchievementListView& view(int index) const { return *_views[static_cast<size_t>(index)]; }

 protected:
  void OnSceneEnable() override;
  void OnDisable() override;

 private:
  Animator* _animator = nullptr;
  std::array<Button*, kTabs> _tabs{};
  std::array<AchievementListView*, kTabs> _views{};
  int _currentTab = 0;
  int sceneChange_ = 0;
};

}  // namespace keystride
