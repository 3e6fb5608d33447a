#pragma once

#include <memory>
#include <vector>

#include "achievements/achievement_type.h"
#include "platform/core/component.h"
#include "platform/core/vector.h"

namespace keystride {

class AchievementItemView;
class GameObject;
class ScrollList;
class Transform;
struct AchievementModel;

// The achievements of one list (the daily ones, or the lasting ones) on a recycling scroll
// list. Claiming a row pays its rewards into the profile.
class AchievementListView : public Component {
 public:
  static constexpr int kItemViews = 8;
  static constexpr float kPitch = 236;

  static AchievementListView& Build(Transform& parent, Vector2 position, Vector2 size,
                                    AchievementType type, bool debugCommands);

  // Fetches the records again and redraws the rows.
  void Refresh();
  void OnItemNeedInitialized(GameObject& item, int wrapIndex, int realIndex);
  void OnClaimClicked(AchievementItemView& item);

  AchievementType achievementType = AchievementType::Once;
  const std::vector<std::shared_ptr<AchievementModel>>& records() const { return records_; }

 private:
  void Initialize();

  ScrollList* list_ = nullptr;
  GameObject* empty_ = nullptr;
  std::vector<AchievementItemView*> items_;
  std::vector<std::shared_ptr<AchievementModel>> records_;
  bool initialized_ = false;
  bool fetched_ = false;
};

}  // namespace keystride
