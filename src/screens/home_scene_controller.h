#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/handle.h"
#include "platform/time/task.h"
#include "platform/ui/scene_controller.h"
#include "screens/daily_reward_check.h"
#include "screens/home_category.h"
#include "screens/scenes.h"
#include "song/song_data_model.h"

namespace keystride {

class Animator;
class Button;
class GameObject;
class ImplNativeAdsItem;
class LastPlayItem;
class SongListView;

// The home screen: the last played song's card, the category filters, the catalogue's songs and
// the settings button. A tap starts a song (one per visit) or buys a locked one.
class HomeSceneController : public SceneController {
 public:
  static constexpr double FAILSAFE_AD_DELAY = 3.0;
  static constexpr int WATCH_VIDEO_REWARD = 5;

  static SceneController& Build(GameObject& root);

  void OnKeyBack() override;
  void OnSceneChange(Scenes scene);
  void ButtonSettingsCallback();
  void OnSongItemClicked(const std::shared_ptr<SongDataModel>& song);
  void HomeCategorySelectCallback(Category category);
  void ReplayLastSong();

  bool ShouldProcessSongItemClick() const { return _shouldProcessSongItemClick; }
  LastPlayItem& lastPlayItem() const { return *_lastPlayItem; }
  SongListView& songList() const { return *_songList; }
  HomeCategory& homeCategory() const { return *_homeCategory; }
  // The daily reward's check, once per calendar day: when the screen starts, and when it shows
  // again or the game returns from the background on a later day. The daily reward fills it in.
  std::function<void()> CheckDailyReward;

 protected:
  void OnSceneStart() override;
  void OnSceneEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  // The list ends above the native ad while the ad shows, so that no row lies under it.
  void Update() override;

 private:
  void CheckNewDay();
  Task SpawnSongsItem();
  Task FailSafeAd();
  void ChooseLastPlayedSong();
  void ResetSongListHome();

  Handle<ImplNativeAdsItem> nativeAd_;
  LastPlayItem* _lastPlayItem = nullptr;
  SongListView* _songList = nullptr;
  Animator* _animator = nullptr;
  HomeCategory* _homeCategory = nullptr;
  Button* _btnSettings = nullptr;
  std::vector<std::shared_ptr<SongDataModel>> _songItems;
  bool _shouldProcessSongItemClick = true;
  int sceneChange_ = 0;
  std::optional<DailyRewardCheck::Date> checkedDay_;
};

}  // namespace keystride
