#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/vector.h"
#include "song/song_data_model.h"

namespace keystride {

class GameObject;
class ScrollList;
class SongItemView;
class Transform;
struct NativeAd;
struct StoreDataModel;

// A long list of songs on a recycling scroll list: a fixed set of rows takes the songs of the
// positions in view. A tap starts an unlocked song (or offers the lives when none is left) and
// buys a locked one with diamonds. With native-advertisement slots the two slot positions repeat
// the song above them.
class SongListView : public Component {
 public:
  static constexpr int kRowViews = 12;
  using SongPtr = std::shared_ptr<SongDataModel>;

  // A list filling a viewport of `size` at `position` under `parent`.
  static SongListView& Build(Transform& parent, Vector2 position, Vector2 size);

  void Initialize();
  // Takes the catalogue's songs when its version is new; the slots come from the configuration.
  void RefreshSongList(const std::shared_ptr<StoreDataModel>& store);
  // Shows exactly these songs, with no slots (the home screen's filtered list).
  void ShowSongs(std::vector<SongPtr> songs);
  void RefreshListItemRecord();
  void OnSongItemNeedInitialized(GameObject& row, int wrapIndex, int realIndex);
  void OnSongItemClicked(const SongPtr& song);
  void OnTryToBuySong(SongItemView& row);

  // Starts a song on the board when a life is left, else offers lives; `shouldProcess` lets
  // only the first tap of a visit through. True when the song starts.
  static bool StartSong(const SongPtr& song, bool& shouldProcess);
  // Buys a locked row's song; with too few diamonds it says how many are missing.
  static void BuySong(SongItemView& row);

  ScrollList& list() const { return *_itemScrollList; }
  const std::vector<SongPtr>& songs() const { return _listSongData; }
  const std::vector<SongItemView*>& rows() const { return _listSongItemViews; }
  // The visible row showing the song, or null.
  SongItemView* RowOf(const SongDataModel& song) const;
  // Scrolls the song with that storeID into view and highlights its row; the row, or null when
  // the list has no such song.
  SongItemView* FocusSong(const std::string& storeID);

  // False: taps only raise OnSongClicked, for a screen that starts songs its own way.
  bool startsSongs = true;
  Event<SongPtr> OnSongClicked;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Sets the list's positions for the songs and the slots, and refreshes the rows.
  void Relist();
  void TakeNativeAd();
  int SongIndexAt(int position) const;
  bool IsAdSlotAt(int position) const;

  ScrollList* _itemScrollList = nullptr;
  GameObject* empty_ = nullptr;  // says that no song is listed
  std::vector<SongPtr> _listSongData;
  std::vector<SongItemView*> _listSongItemViews;
  std::map<const GameObject*, SongItemView*> _currentItemList;
  std::vector<int> indexNativeAds_;
  std::shared_ptr<NativeAd> nativeAd_;  // what the ad slots show
  int _lastViewStoreVersion = 0;
  int _limmitItemScroll = 0;
  bool _isInitialized = false;
  bool _shouldProcessSongItemClick = true;
  int languageChanged_ = 0;
};

}  // namespace keystride
