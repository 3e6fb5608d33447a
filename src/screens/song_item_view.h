#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/time/tween.h"
#include "services/native_ad.h"
#include "song/song_data_model.h"

namespace keystride {

class Button;
class GameObject;
class Image;
class Label;
class Transform;

// One song row: its number with the difficulty mark under it, title and author, the hot or new
// badge, and either its stars or
// crowns with the best score and the play mark (unlocked), or the missing stars and the diamond
// price (locked). The row's object carries the song's name and its button: a tap plays an
// unlocked song; a locked one is bought only through its buy button.
class SongItemView : public Component {
 public:
  // Localisation keys of the best score's text, with and without a score.
  static constexpr const char* HighScoreFormat = "song_best";
  static constexpr const char* HighScoreEmpty = "song_best_empty";
  // The best clean whole-song practice tempo, after the author: "practised {0}%".
  static constexpr const char* PractisedFormat = "song_practised";
  static constexpr int kIcons = 3;
  static constexpr int kDifficultyMarks = 5;

  // The mark, 1 (easiest) to 5, of a measured difficulty; 0 for none (the catalogue gives none).
  static int DifficultyMark(float difficulty);

  // A row of the given width under `parent`.
  static SongItemView& Build(Transform& parent, float width);

  const std::shared_ptr<SongDataModel>& Model() const { return _model; }
  // A different song refreshes the row.
  void SetModel(std::shared_ptr<SongDataModel> song);
  int Index() const { return _index; }
  void SetIndex(int index);

  void RefreshView();
  void RefreshItemView();
  void CheckCurrentStarToUnlockSong();
  void ShowLockedUI();
  void ShowUnlockedUI();
  static bool IsBought(const std::string& storeID);
  void ShowSongResult();
  void HideSongResult();
  void SetNumStars(int n);
  void SetNumCrowns(int n);
  void SetTitle(const std::string& text);
  void SetAuthor(const std::string& text);
  void OnSongItemClicked();
  void OnSongBuyItemClicked();

  bool isLocked() const;
  // What a player presses to start the song: the row, or the buy button while it is locked.
  Button& PlayOrBuyButton();
  // An advertisement's place in a list: the row shows the native ad instead of its song, sends
  // its taps to the ad and is named "AdSlot"; null makes it the song's row again. Set after the
  // song.
  void SetAdSlot(std::shared_ptr<NativeAd> ad);
  bool isAdSlot() const;
  // Marks the row for a moment, to show the player where a song is; ends early if the row
  // takes another song.
  void Highlight();
  bool isHighlighted() const;
  // For tests and layouts: the row's pieces.
  const Label& title() const { return *_txtSongTitle; }
  const Label& highScore() const { return *_txtHighScore; }
  const Label& deficientStars() const { return *_txtDeficientStar; }
  const Label& price() const { return *_txtPrice; }
  const GameObject& hotBadge() const;
  const GameObject& newBadge() const;
  // Shown icons, and of those the filled ones.
  int ShownStars() const;
  int FilledStars() const;
  int ShownCrowns() const;
  int FilledCrowns() const;
  // The filled bars of the difficulty mark; 0 when the mark is hidden.
  int ShownDifficulty() const;

  Event<std::shared_ptr<SongDataModel>> OnSongSelected;
  Event<SongItemView&> OnTryToBuySong;

 private:
  void BuildContent(Transform& row, float left, float right);
  void BuildDifficulty(Transform& row, float left);
  void SetDifficulty(float difficulty);
  void StopHighlight();
  void BuildUnlocked(Transform& row, float right);
  void BuildLocked(Transform& row, float right);
  void BuildAdSlot(Transform& row, float left, float right);
  static void SetIcons(std::array<Label*, kIcons>& icons, int n, bool shown, Color on);

  Label* _txtSongTitle = nullptr;
  Label* _txtAuthor = nullptr;
  Label* _txtIndex = nullptr;
  Label* _txtHighScore = nullptr;
  std::array<Label*, kIcons> _starImages{};
  std::array<Label*, kIcons> _crownImages{};
  GameObject* difficultyGroup_ = nullptr;
  std::array<Image*, kDifficultyMarks> difficultyBars_{};
  GameObject* _bannerHot = nullptr;
  GameObject* _bannerNew = nullptr;
  GameObject* _lockedGroup = nullptr;
  GameObject* _unlockedGroup = nullptr;
  Label* _txtDeficientStar = nullptr;
  Label* _txtPrice = nullptr;
  Button* buyButton_ = nullptr;
  Image* card_ = nullptr;
  GameObject* content_ = nullptr;
  GameObject* adSlot_ = nullptr;
  Label* adHeadline_ = nullptr;
  Label* adBody_ = nullptr;
  Label* adAction_ = nullptr;
  std::shared_ptr<NativeAd> ad_;
  Image* highlight_ = nullptr;
  Tween highlightTween_;
  std::shared_ptr<SongDataModel> _model;
  int _index = 0;
};

}  // namespace keystride
