/*
 * Shows the achievement records of one type through a small set of reused rows. Build creates the
 * viewport, its rows and the empty hint; the first Refresh hooks up the callbacks, and every
 * Refresh fetches the records and sets the list's index range. The list then calls
 * OnItemNeedInitialized to bind a record to a row. A claim travels from the row's event to
 * OnClaimClicked, which hands it to the achievement helper.
 */
#include "screens/achievement_list_view.h"

#include <cstdint>
#include <cstdlib>

#include "achievements/achievement_helper.h"
#include "core/analytics_helper.h"
#include "core/profile_helper.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/label.h"
#include "platform/render/rect_mask.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/ui_builder.h"
#include "screens/achievement_item_view.h"
#include "screens/screen_style.h"

namespace keystride {

AchievementListView& AchievementListView::Build(Transform& parent, Vector2 position, Vector2 size,
                                                AchievementType type, bool debugCommands) {
  GameObject& viewport = UIBuilder::Node(parent, "AchievementList", position, size);
  viewport.AddComponent<RectMask>();
  ScrollList& list = viewport.AddComponent<ScrollList>();
  // Rows are 220 high on a pitch of 236, which leaves 16 between them.
  list.itemSize = kPitch;
  auto& view = viewport.AddComponent<AchievementListView>();
  view.achievementType = type;
  view.list_ = &list;
  for (int i = 0; i < kItemViews; ++i) {
    AchievementItemView& item = AchievementItemView::Build(list.content(), debugCommands);
    list.AddItem(item.gameObject());
    view.items_.push_back(&item);
  }
  view.empty_ =
      &UIBuilder::AddKeyLabel(viewport.transform(), "NoAchievements", {0, size.y / 2 - 120},
                              {size.x - 80, 120}, "ach_empty", 40, ScreenStyle::kMuted)
           .gameObject();
  // The hint heads the list, whose top follows the screen's.
  CanvasAnchor::Pin(*view.empty_, CanvasAnchor::Edge::Top);
  view.empty_->SetActive(false);
  return view;
}

void AchievementListView::Initialize() {
  // Refresh calls this every time; without the guard the rows would gain another claim
  // subscription on each call, and one press would claim repeatedly.
  if (initialized_) return;
  initialized_ = true;
  list_->onInitializeItem = [this](GameObject& item, int wrap, int real) {
    OnItemNeedInitialized(item, wrap, real);
  };
  for (AchievementItemView* item : items_) {
    item->OnClaimClicked.Subscribe([this](AchievementItemView& row) { OnClaimClicked(row); });
  }
}

void AchievementListView::Refresh() {
  Initialize();
  // On the first fetch the old count is SIZE_MAX, which no real count equals, so ResetPositions
  // runs even when there are no records. Later, an unchanged count only refreshes the rows where
  // they are.
  const size_t before = fetched_ ? records_.size() : SIZE_MAX;
  fetched_ = true;
  records_ = AchievementHelper::Instance().GetListAchievements(achievementType);
  empty_->SetActive(records_.empty());
  list_->maxIndex = 0;
  // A vertical list counts downward: 5 records give the range -4 to 0.
  list_->minIndex = 1 - static_cast<int>(records_.size());
  if (records_.size() != before) {
    list_->ResetPositions();
  } else {
    list_->RefreshItems();
  }
  // With no record the list still has its one position; its view stays hidden.
  if (records_.empty()) items_.front()->gameObject().SetActive(false);
}

void AchievementListView::OnItemNeedInitialized(GameObject& item, int /*wrapIndex*/,
                                                int realIndex) {
  // Position -3 shows record 3.
  const int index = std::abs(realIndex);
  const int count = static_cast<int>(records_.size());
  if (index >= count) {
    Log::Warning("--Scroll index (" + std::to_string(index) + ") has gone out of bound (" +
                 std::to_string(count) + ") at game object " + item.name());
    return;
  }
  // Turns a row back on, such as the first one, which Refresh hides while there are no records.
  if (!item.activeSelf()) item.SetActive(true);
  if (auto* view = item.GetComponent<AchievementItemView>()) {
    view->SetModel(records_[static_cast<size_t>(index)]);
  }
}

void AchievementListView::OnClaimClicked(AchievementItemView& item) {
  const auto& record = item.Model();
  if (!record) return;
  AnalyticsHelper::Instance().LogClaimAchievement(record->ID);
  AchievementHelper& helper = AchievementHelper::Instance();
  helper.ClaimAchievement(record, [&helper](const std::vector<AchievementRewardModel>& rewards) {
    helper.GiveRewards(rewards);
  });
  // The claim is written whatever its reward changed.
  ProfileHelper::Instance().PushUserData(false);
  // Only this row is redrawn; the records are not fetched again, so the list keeps its order and
  // place.
  item.Redraw();
}

}  // namespace keystride
