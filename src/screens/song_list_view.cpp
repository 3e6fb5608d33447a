/*
 * Shows a song catalogue through twelve row views that are reused as the list scrolls.
 * RefreshSongList or ShowSongs stores the songs, Relist turns them into a range of list positions,
 * and the scroll list's onInitializeItem hook fills a row for a position. The scroll list counts
 * positions down from 0, so the code works with absolute values, and SongIndexAt maps these to
 * songs around the two ad slots. Taps come back from the rows as events and end in StartSong or
 * BuySong, which use no state of the list.
 */
#include "screens/song_list_view.h"

#include <algorithm>
#include <cstdlib>

#include "achievements/achievement_helper.h"
#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/profile_helper.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/io/localization.h"
#include "platform/render/label.h"
#include "platform/render/rect_mask.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/ui_builder.h"
#include "screens/message_box_data_model.h"
#include "screens/play_song.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"
#include "screens/song_item_view.h"
#include "services/admob_manager.h"

namespace keystride {

SongListView& SongListView::Build(Transform& parent, Vector2 position, Vector2 size) {
  GameObject& viewport = UIBuilder::Node(parent, "SongListView", position, size);
  viewport.AddComponent<RectMask>();
  ScrollList& list = viewport.AddComponent<ScrollList>();
  list.itemSize = ScreenStyle::kRowHeight;
  for (int i = 0; i < kRowViews; ++i) {
    SongItemView& row = SongItemView::Build(list.content(), size.x - 40);
    list.AddItem(row.gameObject());
  }
  auto& view = viewport.AddComponent<SongListView>();
  view._itemScrollList = &list;
  view.empty_ =
      &UIBuilder::AddKeyLabel(viewport.transform(), "NoSongs", {0, size.y / 2 - 120},
                              {size.x - 80, 120}, "songlist_empty", 40, ScreenStyle::kMuted)
           .gameObject();
  // The hint heads the list, whose top follows the screen's.
  CanvasAnchor::Pin(*view.empty_, CanvasAnchor::Edge::Top);
  view.empty_->SetActive(false);
  return view;
}

// Does its work once, however often the refresh methods call it: a second pass would subscribe to
// each row again, and one tap would then be handled twice.
void SongListView::Initialize() {
  if (_isInitialized) return;
  _isInitialized = true;
  _lastViewStoreVersion = 0;
  _itemScrollList->onInitializeItem = [this](GameObject& row, int wrap, int real) {
    OnSongItemNeedInitialized(row, wrap, real);
  };
  for (Transform* child : _itemScrollList->content().children()) {
    auto* row = child->gameObject().GetComponent<SongItemView>();
    if (!row) continue;
    row->OnSongSelected.Subscribe([this](const SongPtr& song) { OnSongItemClicked(song); });
    row->OnTryToBuySong.Subscribe([this](SongItemView& item) { OnTryToBuySong(item); });
    _currentItemList[&row->gameObject()] = row;
    _listSongItemViews.push_back(row);
  }
}

void SongListView::RefreshSongList(const std::shared_ptr<StoreDataModel>& store) {
  Initialize();
  // Version 0 is never taken, and a version already shown is not copied again. With a null store
  // or an unchanged version the present songs stay, and the list is still laid out anew below.
  if (store && store->version != 0 && store->version != _lastViewStoreVersion) {
    if (store->listAllSongs.empty()) {
      if (GameManager::Instance().printDebug) {
        Log::Error("Song list is empty, can't produce list song");
      }
      // _lastViewStoreVersion stays as it was, so a later call with the same version tries again.
      return;
    }
    _listSongData = store->listAllSongs;
    _lastViewStoreVersion = store->version;
  }
  TakeNativeAd();
  // Slots only with a native ad to fill them: else they are empty cards.
  const auto& configs = GameManager::Instance().GameConfigs();
  indexNativeAds_ = configs && nativeAd_ ? configs->indexNativeAds : std::vector<int>{};
  Relist();
}

// The list keeps the ad it took; as with every native ad view, a taken ad is the list's alone.
void SongListView::TakeNativeAd() {
  if (nativeAd_ || !AdmobManager::HasInstance()) return;
  AdmobManager& ads = AdmobManager::Instance();
  if (!ads.IsNativeLoaded()) return;
  nativeAd_ = ads.NativeAds();
  ads.LoadNewNativeAds();
}

void SongListView::ShowSongs(std::vector<SongPtr> songs) {
  Initialize();
  _listSongData = std::move(songs);
  indexNativeAds_.clear();
  Relist();
}

void SongListView::Relist() {
  empty_->SetActive(_listSongData.empty());
  const int slots = static_cast<int>(indexNativeAds_.size());
  ScrollList& list = *_itemScrollList;
  list.maxIndex = 0;
  // Positions run from 0 down to minIndex: 10 songs and 2 slots give 1 - 10 - 2 = -11, which is 12
  // positions. An empty list without slots gives 1, which is above maxIndex.
  list.minIndex = (1 - static_cast<int>(_listSongData.size())) - slots;
  _limmitItemScroll = list.minIndex;
  list.ResetPositions();
  RefreshListItemRecord();
}

void SongListView::RefreshListItemRecord() {
  for (SongItemView* row : _listSongItemViews) row->RefreshItemView();
}

// With slots {3, 8}, positions 0 to 2 map to themselves, 3 to 8 map one lower, and 9 onwards two
// lower. Position 3 thus repeats index 2, and position 9 repeats index 7, the song at position 8.
int SongListView::SongIndexAt(int position) const {
  int index = position;
  // The slots take two positions; the song count goes on around them.
  if (indexNativeAds_.size() >= 2) {
    if (position >= indexNativeAds_[0]) --index;
    if (position > indexNativeAds_[1]) --index;
  }
  return index;
}

void SongListView::OnSongItemNeedInitialized(GameObject& row, int /*wrapIndex*/, int realIndex) {
  const int index = SongIndexAt(std::abs(realIndex));
  const int count = static_cast<int>(_listSongData.size());
  if (index < 0 || index >= count) {
    Log::Info("Index for song: " + std::to_string(index) +
              " total data count: " + std::to_string(count));
    return;
  }
  if (!row.activeSelf()) row.SetActive(true);
  auto found = _currentItemList.find(&row);
  SongItemView* view = found != _currentItemList.end() ? found->second : nullptr;
  if (!view && (view = row.GetComponent<SongItemView>())) _currentItemList[&row] = view;
  if (!view) return;
  const int position = std::abs(realIndex);
  view->SetIndex(index + 1);
  view->SetModel(_listSongData[static_cast<size_t>(index)]);
  // Rows are reused, so a row that held a slot before must have its ad set back to null.
  view->SetAdSlot(IsAdSlotAt(position) ? nativeAd_ : nullptr);
  view->RefreshItemView();
}

// Each configured number is the count of songs above its slot. The second slot also has the first
// one above it, hence the + 1: {3, 8} puts the slots at positions 3 and 9.
bool SongListView::IsAdSlotAt(int position) const {
  return indexNativeAds_.size() >= 2 &&
         (position == indexNativeAds_[0] || position == indexNativeAds_[1] + 1);
}

SongItemView* SongListView::FocusSong(const std::string& storeID) {
  // Undoes the sum in Relist: a minIndex of -11 gives 12 positions, and an empty list gives 0, so
  // the search ends at once with null.
  const int positions = 1 - _itemScrollList->minIndex;
  const int count = static_cast<int>(_listSongData.size());
  auto holds = [&](int position) {
    const int index = SongIndexAt(position);
    return !IsAdSlotAt(position) && index >= 0 && index < count &&
           _listSongData[static_cast<size_t>(index)]->storeID == storeID;
  };
  int position = 0;
  while (position < positions && !holds(position)) ++position;
  if (position == positions) return nullptr;
  // One row of the list stays above it, so that it reads as a place in the list.
  _itemScrollList->ScrollTo(-std::max(0, position - 1));
  // The row is looked up after the scroll, because scrolling changes which position a row stands
  // for. For position 5 the list scrolls to -4 and the row wanted is the one at -5.
  for (SongItemView* row : _listSongItemViews) {
    if (row->gameObject().activeInHierarchy() &&
        _itemScrollList->RealIndexOf(row->gameObject()) == -position) {
      row->Highlight();
      return row;
    }
  }
  return nullptr;
}

SongItemView* SongListView::RowOf(const SongDataModel& song) const {
  for (SongItemView* row : _listSongItemViews) {
    // An inactive row can still hold the model it last showed, so both checks are needed.
    if (row->Model().get() == &song && row->gameObject().activeInHierarchy()) return row;
  }
  return nullptr;
}

void SongListView::OnSongItemClicked(const SongPtr& song) {
  OnSongClicked.Raise(song);
  if (startsSongs) StartSong(song, _shouldProcessSongItemClick);
}

void SongListView::OnTryToBuySong(SongItemView& row) {
  BuySong(row);
}

void SongListView::OnEnable() {
  _shouldProcessSongItemClick = true;
  // The rows' texts built from several pieces follow the language.
  languageChanged_ = engine().Service<Localization>().onLanguageChanged.Subscribe(
      [this](const std::string&) { RefreshListItemRecord(); });
}

void SongListView::OnDisable() {
  engine().Service<Localization>().onLanguageChanged.Unsubscribe(languageChanged_);
}

bool SongListView::StartSong(const SongPtr& song, bool& shouldProcess) {
  // The flag falls only when PlaySong succeeds, so after a refused start the next tap still
  // counts. OnEnable raises it again for a new visit.
  if (!shouldProcess || !song || !PlaySong(song, SongOrigin::SongList)) return false;
  shouldProcess = false;
  return true;
}

void SongListView::BuySong(SongItemView& row) {
  const SongPtr& song = row.Model();
  if (!song) return;
  ProfileHelper& profile = ProfileHelper::Instance();
  const int diamonds = profile.CurrentDiamond();
  // A price equal to the balance is enough. With a price of 50 and 30 diamonds the message names
  // the missing 20, and nothing is charged.
  if (song->pricePrimary > diamonds) {
    const Localization& texts = row.engine().Service<Localization>();
    MessageBoxDataModel box(ScreenStyle::FillIn(texts.Get("pu_not_enough_diamonds"),
                                                std::to_string(song->pricePrimary - diamonds)),
                            [] {});
    box.messageYes = texts.Get("pu_btn_ok");
    SceneManager::Instance().OpenPopup(Scenes::MessageBoxPopup, box);
    return;
  }
  if (auto* bought = profile.ListBoughtSongs()) bought->push_back(song->storeID);
  // Uses the balance that was checked against the price above, so the result cannot fall below 0.
  profile.SetCurrentDiamond(diamonds - song->pricePrimary);
  AnalyticsHelper::Instance().LogBuyInGameItem("Song" + song->storeID, 1, song->pricePrimary);
  AchievementHelper::Instance().LogAchievement("numSongPlayed", 1);
  row.RefreshItemView();  // unlocked now: its stars show
}

}  // namespace keystride
