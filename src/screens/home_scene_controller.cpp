/*
 * Builds the home screen and keeps it up to date while it lives. Build creates the widgets and
 * routes their events to the controller's methods. The first start launches two tasks, one filling
 * the song list and one waiting to show the configured ad popup, while each enabling refreshes the
 * last played card and the list's records. The category filters draw on _songItems, the full
 * catalogue kept from the store data. _shouldProcessSongItemClick is set on each enabling and
 * limits the visit to one started song.
 */
#include "screens/home_scene_controller.h"

#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/label.h"
#include "platform/render/ui_rect.h"
#include "platform/time/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/ui_builder.h"
#include "screens/ad_helper.h"
#include "screens/ads_pop_up_model.h"
#include "screens/daily_reward_check.h"
#include "screens/impl_native_ads_item.h"
#include "screens/last_play_item.h"
#include "screens/play_song.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"
#include "screens/screen_transitions.h"
#include "screens/song_list_view.h"
#include "screens/watch_video_button.h"
#include "services/admob_manager.h"

namespace keystride {
namespace {

using S = ScreenStyle;

// Centres and sizes in canvas units, with y growing upwards. The list spans y from 120 down to
// -772 and the ad from -594 down to -770, so the two overlap until Update shortens the list.
constexpr Vector2 kListAt{0, -326};
constexpr Vector2 kListSize{1040, 892};
constexpr Vector2 kNativeAdAt{0, -682};
constexpr Vector2 kNativeAdSize{1040, 176};
// While the native ad shows, the list ends this far above it.
constexpr float kNativeAdGap = 12;

// The first entry of a configuration list, or "" when it has none.
std::string FirstOf(const std::vector<std::string>& entries) {
  return entries.empty() ? "" : entries.front();
}

}  // namespace

SceneController& HomeSceneController::Build(GameObject& root) {
  auto& home = root.AddComponent<HomeSceneController>();
  S::AddBackground(root.transform());
  Transform& canvas = ScreenTransitions::AddPage(root);
  home._animator = root.GetComponent<Animator>();
  // The heading keeps to the screen's top, the ad to its foot; the list grows between them.
  Transform& top = CanvasAnchor::AddGroup(canvas, CanvasAnchor::Edge::Top);
  UIBuilder::AddLabel(top, "Title", {-220, 672}, {560, 120}, "Keystride", 72, S::kInk).align =
      TextAlign::Left;
  home._btnSettings =
      &UIBuilder::AddButton(top, "Settings", {412, 672}, {S::kTouch, S::kTouch}, "", S::kCard);
  S::AddIcon(home._btnSettings->transform(), "Icon", {0, 0}, 64, S::GEAR, S::kInk);
  home._lastPlayItem = &LastPlayItem::Build(top, {0, 455});
  home._homeCategory = &HomeCategory::Build(top, {0, 232});
  home._songList = &SongListView::Build(canvas, kListAt, kListSize);
  // Starting a song is left to OnSongItemClicked, which applies this screen's limit of one start
  // per visit.
  home._songList->startsSongs = false;
  WatchVideoButton::Build(top, {96, 672}, WATCH_VIDEO_REWARD);
  // The native ad takes the foot of the list's place while it shows.
  AdmobManager& ads = AdmobManager::Instance();
  // The prefab has to be set before SpawnNativeAds, which builds the view from it.
  ads._nativeAdsPrefab = &ImplNativeAdsItem::Build;
  GameObject& slot = UIBuilder::Node(CanvasAnchor::AddGroup(canvas, CanvasAnchor::Edge::Bottom),
                                     "NativeAdsSlot", kNativeAdAt, kNativeAdSize);
  ads.SpawnNativeAds(slot.transform());
  // May find no view; Update checks the handle on each frame and then keeps the list at full
  // height.
  home.nativeAd_ = slot.GetComponentInChildren<ImplNativeAdsItem>();

  home._homeCategory->OnSelectCategory.Subscribe(
      [&home](Category category) { home.HomeCategorySelectCallback(category); });
  home._btnSettings->onClick.Subscribe([&home] { home.ButtonSettingsCallback(); });
  home._songList->OnSongClicked.Subscribe(
      [&home](const std::shared_ptr<SongDataModel>& song) { home.OnSongItemClicked(song); });
  // The song sent with the event is ignored, because ReplayLastSong prefers the session's last
  // level, which still has its notes, over the card's song.
  home._lastPlayItem->OnSongItemClicked.Subscribe(
      [&home](const std::shared_ptr<SongDataModel>&) { home.ReplayLastSong(); });
  home.CheckDailyReward = [&home] { DailyRewardCheck::CheckDailyReward(home.engine()); };
  return home;
}

void HomeSceneController::OnSceneStart() {
  Scheduler& scheduler = Scheduler::Main(engine());
  scheduler.Start(SpawnSongsItem(), this);
  scheduler.Start(FailSafeAd(), this);
  CheckNewDay();
}

// An empty checkedDay_ equals no date, so the first call goes through. The day is stored before
// the check runs, so further calls on the same day return early, while a call on the next day runs
// the check again.
void HomeSceneController::CheckNewDay() {
  const DailyRewardCheck::Date today = DailyRewardCheck::Today(engine());
  if (checkedDay_ == today) return;
  checkedDay_ = today;
  if (CheckDailyReward) CheckDailyReward();
}

void HomeSceneController::OnApplicationPause(bool paused) {
  if (!paused && checkedDay_ && isActiveAndEnabled()) CheckNewDay();
}

// Runs on each showing, also before OnSceneStart. The subscription made here is paired with the
// one removed in OnDisable; without that pair, each visit would add another call of OnSceneChange.
void HomeSceneController::OnSceneEnable() {
  _animator->SetTrigger("showtoright");
  sceneChange_ = SceneManager::Instance().onSceneChange.Subscribe(
      [this](Scenes scene) { OnSceneChange(scene); });
  _shouldProcessSongItemClick = true;
  if (checkedDay_) CheckNewDay();  // the first check waits for the screen's start
  ChooseLastPlayedSong();
  ResetSongListHome();
}

void HomeSceneController::OnDisable() {
  // The scene manager may already be gone when the screen is disabled, so it is asked for only if
  // it still exists.
  if (SceneManager::HasInstance()) SceneManager::Instance().onSceneChange.Unsubscribe(sceneChange_);
}

void HomeSceneController::Update() {
  ImplNativeAdsItem* ad = nativeAd_.Get();
  const bool shortened = ad && ad->isShowing();
  UIRect& rect = UIRect::Of(_songList->gameObject());
  // Half of a taller screen's extra height goes above the centre and half below. With no extra
  // height, the list runs from 120 to -772 (height 892), or to -582 while the ad shows (height
  // 702, centre -231). With 200 extra, stretch is 100 and the list runs from 220 to -872, or to
  // -682 with the ad.
  const float stretch = CanvasAnchor::ExtraHeight(engine()) / 2;
  const float top = kListAt.y + kListSize.y / 2 + stretch;
  const float bottom = shortened ? kNativeAdAt.y + kNativeAdSize.y / 2 + kNativeAdGap - stretch
                                 : kListAt.y - kListSize.y / 2 - stretch;
  // The same inputs give the same floats, so exact comparison is enough to leave early on frames
  // where nothing changed.
  if (rect.size.y == top - bottom) return;
  rect.size.y = top - bottom;
  _songList->transform().localPosition.y = (top + bottom) / 2;
  ScrollList& list = _songList->list();
  list.SetScrollPosition(list.scrollPosition());  // the rows fill the new height
}

void HomeSceneController::OnSceneChange(Scenes /*scene*/) {
  _animator->SetTrigger("hidetoleft");
}

void HomeSceneController::OnKeyBack() {
  SceneManager::Instance().OpenExitConfirmation();
}

Task HomeSceneController::SpawnSongsItem() {
  co_await NextFrame();
  const auto& store = GameManager::Instance().StoreData();
  // Copies the list but shares the songs. Missing store data gives an empty catalogue rather than
  // an error.
  _songItems = store ? store->listAllSongs : std::vector<std::shared_ptr<SongDataModel>>{};
  _songList->ShowSongs(_songItems);
}

Task HomeSceneController::FailSafeAd() {
  co_await Seconds(FAILSAFE_AD_DELAY);
  // Never over the board, another screen or a popup: it waits for the home screen in front.
  co_await Until([this] {
    return isActiveAndEnabled() && SceneManager::Instance().LastOpenSceneName == sceneName();
  });
  // Read only after the waits, so the configuration in force at that moment decides. Only the
  // first entry of each list is used, and FirstOf turns a missing one into an empty string.
  const auto& configs = GameManager::Instance().GameConfigs();
  if (configs && !configs->showFullscreenAds.empty() && configs->showFullscreenAds.front()) {
    SceneManager::Instance().OpenPopup(
        Scenes::AdsPopup, AdsPopUpModel{FirstOf(configs->adsMessages), FirstOf(configs->adsImages),
                                        FirstOf(configs->adsURL)});
  }
}

// Picks the card's song in three stages: the level kept in the session, then the song whose
// storeID was saved, then the first song of the store. With neither a session level nor any songs,
// the card stays as it was.
void HomeSceneController::ChooseLastPlayedSong() {
  GameManager& game = GameManager::Instance();
  const auto& session = game.SessionData();
  const auto& store = game.StoreData();
  if (session && session->lastLevel) {
    _lastPlayItem->SetModel(session->lastLevel->songData);
  } else if (!store || store->listAllSongs.empty()) {
    Log::Warning("Can't get song list from store data, can't display last play item");
  } else {
    const std::string lastID = game.GameData() ? game.GameData()->lastPlaySongID : "";
    if (!lastID.empty()) {
      for (const auto& song : store->listAllSongs) {
        if (song->storeID != lastID) continue;
        _lastPlayItem->SetModel(song);
        Log::Info("<color=red>lastPlaySongID is " + std::to_string(song->ID) + "</color>");
        return;
      }
    }
    const auto& first = store->listAllSongs.front();
    // An empty saved ID means that no song was played before, so the card gets the
    // "home_first_song" heading instead of the last played one.
    _lastPlayItem->SetModel(first, !lastID.empty());
    Log::Info("<color=red>itemLastPlay is songsData[0], id:" + std::to_string(first->ID) +
              "</color>");
  }
}

void HomeSceneController::ResetSongListHome() {
  _songList->RefreshListItemRecord();
}

void HomeSceneController::ButtonSettingsCallback() {
  SceneManager::Instance().OpenPopup(Scenes::SettingUI);
}

void HomeSceneController::OnSongItemClicked(const std::shared_ptr<SongDataModel>& song) {
  // A false result ends the tap here, with no click logged and no interstitial requested.
  if (!SongListView::StartSong(song, _shouldProcessSongItemClick)) return;
  AnalyticsHelper::Instance().LogClickItem("Play song in HOME");
  AdHelper::Instance().ShowScreenInterstitial(nullptr);
}

void HomeSceneController::HomeCategorySelectCallback(Category category) {
  if (category == Category::All) {
    _songList->ShowSongs(_songItems);
    return;
  }
  const std::string name = HomeCategory::NameOf(category);
  std::vector<std::shared_ptr<SongDataModel>> shown;
  // Filters the whole catalogue, not the rows now shown, so going from one composer straight to
  // another works. The match is a case-sensitive search anywhere in the author's text, and no
  // match gives an empty list.
  for (const auto& song : _songItems) {
    if (song->author.find(name) != std::string::npos) shown.push_back(song);
  }
  _songList->ShowSongs(std::move(shown));
}

void HomeSceneController::ReplayLastSong() {
  const auto& session = GameManager::Instance().SessionData();
  if (!session || !_shouldProcessSongItemClick) return;
  // The level last played keeps its notes; without it the row's song is fetched afresh.
  bool started = false;
  if (session->lastLevel) {
    started = PlaySong(session->lastLevel, SongOrigin::Home);
  } else if (_lastPlayItem->Model()) {
    started = PlaySong(_lastPlayItem->Model(), SongOrigin::SongList);
  }
  // The flag is cleared only after a successful start, so a failed one can be tried again in the
  // same visit. OnSceneEnable sets it for the next visit.
  if (started) _shouldProcessSongItemClick = false;
}

}  // namespace keystride
