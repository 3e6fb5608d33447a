#pragma once

#include <string>
#include <vector>

#include "platform/ui/scene_controller.h"

namespace keystride {

class DailyRewardItemView;
class GameObject;

// The daily gift: one view per day of the streak, the days before the offered one claimed, the
// offered one claimable, the later ones not yet. The gifts come from the configuration's tables,
// or the built-in ones when a table is missing or empty.
class DailyRewardPopUp : public SceneController {
 public:
  static constexpr int kDays = 7;
  static const std::vector<int> DEFAULT_DIAMONDS;
  static const std::vector<int> DEFAULT_LIVES;

  static SceneController& Build(GameObject& root);

  // Receives the offer text, "YYYY-MM-DD_N".
  void OnDataSet(const std::any& data) override;
  void InitUI();
  void ClosePopUp();

  int dayIndex() const { return _dayIndex; }
  const std::vector<DailyRewardItemView*>& days() const { return _dailyItems; }

 private:
  std::vector<DailyRewardItemView*> _dailyItems;
  int _dayIndex = 0;
  std::string _stringDateAndIndex;
};

}  // namespace keystride
