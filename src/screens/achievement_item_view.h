#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace keystride {

class Button;
class GameObject;
class Label;
class ProgressBar;
class Transform;
struct AchievementModel;

// One achievement row: its first reward (icon by kind, amount), its localised title and
// description, and by state the progress bar (locked), the claim button (unlocked) or the done
// stamp (claimed). A hidden achievement shows as such until it unlocks. With the debug commands
// on, two buttons raise its counter and unlock it.
class AchievementItemView : public Component {
 public:
  static constexpr float kWidth = 1000;
  static constexpr float kHeight = 220;
  static constexpr const char* StrRewardFormat = "x{0}";

  static AchievementItemView& Build(Transform& parent, bool debugCommands);

  void SetModel(std::shared_ptr<AchievementModel> model);
  void Redraw();
  const std::shared_ptr<AchievementModel>& Model() const { return model_; }

  bool isClaimable() const;
  Button& claimButton() const { return *_btnClaim; }
  const ProgressBar& progress() const { return *_progress; }

  Event<AchievementItemView&> OnClaimClicked;

 private:
  void BuildDebug(Transform& card);

  std::shared_ptr<AchievementModel> model_;
  Label* _txtTitle = nullptr;
  Label* _txtDescription = nullptr;
  Label* _txtRewardIcon = nullptr;
  Label* _txtReward = nullptr;
  Label* _txtPercent = nullptr;
  ProgressBar* _progress = nullptr;
  Button* _btnClaim = nullptr;
  GameObject* _objClaimed = nullptr;
  std::vector<std::pair<Button*, const char*>> namedButtons_;
};

}  // namespace keystride
