/*
 * Builds a popup card and fits it to the songs it is given. Build creates the panel, labels, list
 * and close button without final places; OnDataSet then unpacks the model, and ShowSongs fills the
 * rows, sizes the card and lays everything out. As that can happen while the popup is hidden,
 * OnSceneEnable refreshes the rows again. The list's item callback reads _newSongs, so the songs
 * are stored before the list is reset.
 */
#include "screens/unlock_song_popup_controller.h"

#include <algorithm>

#include "core/analytics_helper.h"
#include "core/newly_unlocked_song_model.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/label.h"
#include "platform/render/rect_mask.h"
#include "platform/render/ui_rect.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/ui_builder.h"
#include "screens/screen_style.h"
#include "screens/song_item_view.h"
#include "screens/song_list_view.h"

namespace keystride {
namespace {

using S = ScreenStyle;
constexpr float kWidth = 1000;
constexpr float kRowWidth = 1000;
// Rows are drawn at kRowScale, so the step shrinks with them: a row height of 100 would give a
// step of 90.
constexpr float kRowStep = S::kRowHeight * UnlockSongPopupController::kRowScale;
constexpr float kTop = 300;     // the title and hint above the rows
constexpr float kBottom = 300;  // the close button below them

}  // namespace

SceneController& UnlockSongPopupController::Build(GameObject& root) {
  S::MakePanel(root, {kWidth, kTop + kBottom + kRowStep});
  auto& popup = root.AddComponent<UnlockSongPopupController>();
  Transform& panel = root.transform();
  // Title, hint, list and close button start at the zero position, because their places depend on
  // the song count that ShowSongs learns later.
  Label& title =
      UIBuilder::AddKeyLabel(panel, "Title", {}, {kWidth - 80, 100}, "unlock_title", 60, S::kInk);
  Label& hint =
      UIBuilder::AddKeyLabel(panel, "Hint", {}, {kWidth - 80, 70}, "unlock_hint", 38, S::kMuted);
  for (Label* label : {&title, &hint}) {
    label->wrap = false;
    label->shrinkToFit = true;
  }
  GameObject& viewport = UIBuilder::Node(panel, "Songs", {}, {kWidth, kRowStep});
  viewport.AddComponent<RectMask>();
  popup.list_ = &viewport.AddComponent<ScrollList>();
  popup.list_->itemSize = kRowStep;
  popup._songItemRoot = &popup.list_->content();
  Button& close = S::AddButton(panel, "Close", {}, {520, S::kTouch}, "unlock_close", S::kAccent);
  popup.title_ = &title.transform();
  popup.hint_ = &hint.transform();
  popup.close_ = &close.transform();
  close.onClick.Subscribe([&popup] { popup.ClosePopup(); });
  return popup;
}

void UnlockSongPopupController::OnDataSet(const std::any& data) {
  // The pointer form of any_cast gives null for an empty value or another type instead of
  // throwing.
  const auto* model = std::any_cast<NewlyUnlockedSongModel>(&data);
  if (!model) {
    Log::Warning("Trying to show new unlocked songs without any data. Closing scene");
    // The data comes before the popup is on the stack: close it once it is there.
    engine().Service<TweenManager>().DelayedCall(0, [this] { Close(); }).SetLink(gameObject());
    return;
  }
  _shouldProcessSongItemClick = true;
  ShowSongs(model->newlyUnlockedSongs);
}

void UnlockSongPopupController::ShowSongs(
    const std::vector<std::shared_ptr<SongDataModel>>& songs) {
  _newSongs = songs;
  // Rows are built only for the shortfall, so a later call reuses the earlier ones: with 3 rows
  // and 5 songs, 2 more are made.
  for (size_t i = rows_.size(); i < _newSongs.size(); ++i) {
    SongItemView& row = SongItemView::Build(*_songItemRoot, kRowWidth);
    row.transform().localScale = {kRowScale, kRowScale, 1};
    row.OnSongSelected.Subscribe(
        [this](const std::shared_ptr<SongDataModel>& song) { OnSongItemClicked(song); });
    list_->AddItem(row.gameObject());
    rows_.push_back(&row);
  }
  list_->onInitializeItem = [this](GameObject& item, int /*wrap*/, int real) {
    // Indices run downwards from 0, so real index -2 is _newSongs[2], shown as number 3. A
    // positive index becomes a huge size_t and is dropped by the range check.
    const size_t i = static_cast<size_t>(-real);
    if (i >= _newSongs.size()) return;
    auto* row = item.GetComponent<SongItemView>();
    row->SetIndex(static_cast<int>(i) + 1);
    row->SetModel(_newSongs[i]);
    row->RefreshItemView();
  };
  const int count = static_cast<int>(_newSongs.size());
  // Six songs give the range -5 to 0; an empty list gives 0 to 0 instead of a positive minimum.
  list_->minIndex = -std::max(count - 1, 0);
  list_->maxIndex = 0;

  // The card grows with the rows up to a few, then the rows scroll.
  const float rowsHeight = kRowStep * static_cast<float>(std::clamp(count, 1, kRowsInView));
  // Six songs count as four rows here and an empty list as one, so the card is at least one row
  // high.
  const float height = kTop + rowsHeight + kBottom;
  UIRect::Of(gameObject()).size = {kWidth, height};
  UIRect::Of(list_->gameObject()).size = {kWidth, rowsHeight};
  // Places are measured from the card's centre, which puts its upper edge at +top and its lower
  // edge at -top.
  const float top = height / 2;
  title_->localPosition = {0, top - 110, 0};
  hint_->localPosition = {0, top - 210, 0};
  list_->transform().localPosition = {0, top - kTop - rowsHeight / 2, 0};
  close_->localPosition = {0, -top + kBottom / 2, 0};
  list_->ResetPositions();
}

void UnlockSongPopupController::OnSceneEnable() {
  // The data comes while the popup is still hidden, when rows cannot show their results yet.
  for (SongItemView* row : rows_) row->RefreshItemView();
}

void UnlockSongPopupController::OnSongItemClicked(const std::shared_ptr<SongDataModel>& song) {
  if (SongListView::StartSong(song, _shouldProcessSongItemClick)) {
    AnalyticsHelper::Instance().LogClickItem("Play song in UNLOCKED POPUP");
  }
}

void UnlockSongPopupController::ClosePopup() {
  Close();
}

}  // namespace keystride
