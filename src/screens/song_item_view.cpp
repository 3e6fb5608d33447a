/*
 * Builds one row of a song list and redraws it whenever it is given another song, so that a row
 * can be recycled. All the pieces are created once in Build; afterwards methods only change texts,
 * colours and active flags. Those flags are also the row's state: whether it is locked,
 * highlighted or showing an ad is read from which group is active. RefreshView decides between
 * locked and unlocked, and RefreshItemView adds the stars or crowns on top of that. Taps leave the
 * row as events or go to the ad, so buying and playing are left to the listeners.
 */
#include "screens/song_item_view.h"

#include "core/high_score_manager.h"
#include "core/profile_helper.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/label.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
// Rows placed S::kRowHeight apart keep a gap of 14 between their cards.
constexpr float kHeight = S::kRowHeight - 14;
constexpr float kPillWidth = 170;
constexpr float kPillHeight = 120;
// The highlight of a row that the player was sent to: two slow pulses of gold.
constexpr float kHighlightAlpha = 0.55f;
constexpr double kPulseSeconds = 0.4;
constexpr int kPulses = 2;
// The difficulty a mark starts at: the catalogue's easiest songs sit near 1, its hardest above 3.
constexpr std::array<float, SongItemView::kDifficultyMarks - 1> kMarkSteps = {1.3f, 1.8f, 2.4f,
                                                                              3.0f};
constexpr float kBarWidth = 12;
constexpr float kBarGap = 5;

// Made at the row's centre; BuildContent moves it to its place.
GameObject& AddBadge(Transform& row, const char* name, const char* key, Color color) {
  Image& badge = UIBuilder::AddImage(row, name, {0, 0}, {104, 44}, Sprite::Rounded(22), color);
  UIBuilder::AddKeyLabel(badge.transform(), "Label", {0, 0}, {104, 44}, key, 26);
  return badge.gameObject();
}

// Looks at each icon's own active flag, not at its parents, so icons in a hidden group still
// count. An icon is filled when its colour is anything but kIconOff.
int Count(const std::array<Label*, SongItemView::kIcons>& icons, bool filledOnly) {
  return static_cast<int>(std::count_if(icons.begin(), icons.end(), [&](const Label* icon) {
    return icon->gameObject().activeSelf() && (!filledOnly || icon->color != S::kIconOff);
  }));
}

}  // namespace

SongItemView& SongItemView::Build(Transform& parent, float width) {
  // The children are placed relative to the card's centre, so its edges are at -width / 2 and
  // width / 2 and each piece is measured from one of them.
  Image& card = UIBuilder::AddImage(parent, "SongItem", {0, 0}, {width, kHeight},
                                    Sprite::Rounded(S::kCardRadius), S::kCard);
  Transform& row = card.transform();
  card.gameObject().AddComponent<Button>().pressedShade = 0.92f;
  auto& view = card.gameObject().AddComponent<SongItemView>();
  view.card_ = &card;
  const float left = -width / 2;
  const float right = width / 2;
  view.highlight_ = &UIBuilder::AddImage(row, "Highlight", {0, 0}, {width, kHeight},
                                         Sprite::Rounded(S::kCardRadius), S::kStar.WithAlpha(0));
  // The overlay covers the whole card, so it must not catch the taps meant for the card's button.
  view.highlight_->raycastTarget = false;
  view.highlight_->gameObject().SetActive(false);
  view.BuildAdSlot(row, left, right);
  // Everything that belongs to the song hangs under this one node, so SetAdSlot can swap song and
  // ad with two flags.
  view.content_ = &UIBuilder::Node(row, "Content", {0, 0}, {0, 0});
  view.BuildContent(view.content_->transform(), left, right);
  Button* button = card.gameObject().GetComponent<Button>();
  // A locked row spends diamonds only through its buy button, never by a stray tap.
  button->onClick.Subscribe([&view] {
    // The ad is tested first because the song beneath it keeps its locked state. `ad_` is set
    // whenever the slot is active, as SetAdSlot changes both together; its handler may still be
    // empty.
    if (view.isAdSlot()) {
      if (view.ad_->onClicked) view.ad_->onClicked();
    } else if (!view.isLocked()) {
      view.OnSongItemClicked();
    }
  });
  return view;
}

void SongItemView::BuildAdSlot(Transform& row, float left, float right) {
  adSlot_ = &UIBuilder::Node(row, "Ad", {0, 0}, {0, 0});
  Transform& slot = adSlot_->transform();
  Image& tag =
      UIBuilder::AddImage(slot, "AdTag", {left + 80, 30}, {96, 44}, Sprite::Rounded(12), S::kStar);
  UIBuilder::AddKeyLabel(tag.transform(), "Label", {0, 0}, {96, 44}, "ad_tag", 24, S::kInk);
  // Headline and body span left + 150 to left + 670, and the action pill begins at right - 190. A
  // row narrower than 860 would make them overlap.
  adHeadline_ = &S::AddText(slot, "Headline", {left + 410, 30}, {520, 64}, 44, S::kInk);
  adBody_ = &S::AddText(slot, "Body", {left + 410, -32}, {520, 50}, 32, S::kMuted);
  for (Label* label : {adHeadline_, adBody_}) {
    // The ad's texts can be of any length, so they stay on one line and shrink to fit.
    label->wrap = false;
    label->shrinkToFit = true;
  }
  Image& action =
      UIBuilder::AddImage(slot, "Action", {right - 20 - kPillWidth / 2, 0},
                          {kPillWidth, kPillHeight}, Sprite::Rounded(kPillHeight / 2), S::kAccent);
  // Lets a tap on the pill through to the card's button, which passes it to the ad.
  action.raycastTarget = false;
  adAction_ = &UIBuilder::AddKeyLabel(action.transform(), "Label", {0, 0},
                                      {kPillWidth - 20, kPillHeight}, "", 34, S::kCard);
  adSlot_->SetActive(false);
}

void SongItemView::BuildContent(Transform& row, float left, float right) {
  _txtIndex = &UIBuilder::AddLabel(row, "Index", {left + 50, 0}, {80, 60}, "", 34, S::kMuted);
  // The title spans left + 106 to left + 590. The author starts at the same x but ends at left +
  // 446, leaving space for a badge on the lower line.
  _txtSongTitle = &S::AddText(row, "Title", {left + 348, 30}, {484, 64}, 42, S::kInk);
  _txtAuthor = &S::AddText(row, "Author", {left + 276, -32}, {340, 50}, 32, S::kMuted);
  // Every row's title at one size: a long one ends with an ellipsis rather than shrinking.
  for (Label* label : {_txtSongTitle, _txtAuthor}) {
    label->shrinkToFit = false;
    label->ellipsis = true;
  }
  BuildDifficulty(row, left);
  _bannerHot = &AddBadge(row, "Hot", "song_badge_hot", S::kHot);
  _bannerNew = &AddBadge(row, "New", "song_badge_new", S::kNew);
  for (GameObject* badge : {_bannerHot, _bannerNew}) {
    // Both badges share one spot, which works because a song has a single type and so RefreshView
    // shows at most one of them.
    badge->transform().localPosition = {right - 492, -32, 0};
  }
  BuildUnlocked(row, right);
  BuildLocked(row, right);
}

// Five bars rising left to right, like a signal meter, the mark's number of them filled.
void SongItemView::BuildDifficulty(Transform& row, float left) {
  difficultyGroup_ = &UIBuilder::Node(row, "Difficulty", {left + 48, -44}, {0, 0});
  for (int k = 0; k < kDifficultyMarks; ++k) {
    // Heights run 10, 15, 20, 25, 30. The middle bar is at x = 0 and the others at steps of 17, so
    // the outer ones are at -34 and 34.
    const float height = 10 + 5.0f * static_cast<float>(k);
    const float x = (static_cast<float>(k) - (kDifficultyMarks - 1) / 2.0f) * (kBarWidth + kBarGap);
    // Adding half the height puts the bottom of every bar at -16, so they stand on one line.
    Image& bar = UIBuilder::AddImage(difficultyGroup_->transform(), "Bar", {x, height / 2 - 16},
                                     {kBarWidth, height}, Sprite::Rounded(3), S::kIconOff);
    bar.raycastTarget = false;
    difficultyBars_[static_cast<size_t>(k)] = &bar;
  }
}

int SongItemView::DifficultyMark(float difficulty) {
  // Written as a negation so that NaN also gives 0, besides zero and negative values.
  if (!(difficulty > 0)) return 0;
  // Counts the steps reached: 0.9 reaches none and gives 1, 2.0 reaches 1.3 and 1.8 and gives 3,
  // and 3.0 reaches all four and gives 5. A value equal to a step belongs to the higher mark.
  return 1 + static_cast<int>(std::count_if(kMarkSteps.begin(), kMarkSteps.end(),
                                            [&](float step) { return difficulty >= step; }));
}

void SongItemView::SetDifficulty(float difficulty) {
  const int mark = DifficultyMark(difficulty);
  // A mark of 0 hides the whole meter instead of showing five empty bars.
  difficultyGroup_->SetActive(mark > 0);
  for (int k = 0; k < kDifficultyMarks; ++k) {
    difficultyBars_[static_cast<size_t>(k)]->color = k < mark ? S::kAccent : S::kIconOff;
  }
}

int SongItemView::ShownDifficulty() const {
  if (!difficultyGroup_->activeSelf()) return 0;
  // Reads the colours that SetDifficulty gave the bars, so filled bars must keep kAccent, and
  // nothing else may use it here.
  return static_cast<int>(std::count_if(difficultyBars_.begin(), difficultyBars_.end(),
                                        [](const Image* bar) { return bar->color == S::kAccent; }));
}

void SongItemView::BuildUnlocked(Transform& row, float right) {
  _unlockedGroup = &UIBuilder::Node(row, "Unlocked", {0, 0}, {0, 0});
  Transform& group = _unlockedGroup->transform();
  for (int k = 0; k < kIcons; ++k) {
    // A star and a crown are stacked at each of the three places, right - 340, - 294 and - 248.
    // Only one set may be active at a time, which SetNumStars and SetNumCrowns see to.
    const Vector2 at{right - 340 + 46.0f * static_cast<float>(k), 28};
    _starImages[static_cast<size_t>(k)] = &S::AddIcon(group, "Star", at, 42, S::STAR, S::kIconOff);
    _crownImages[static_cast<size_t>(k)] =
        &S::AddIcon(group, "Crown", at, 42, S::CROWN, S::kIconOff);
  }
  // As wide as the space between the badges and the play button, so that a long word for "best"
  // and a four-figure score fit at a readable size.
  _txtHighScore =
      &UIBuilder::AddLabel(group, "Best", {right - 310, -32}, {240, 44}, "", 28, S::kMuted);
  _txtHighScore->align = TextAlign::Right;
  _txtHighScore->wrap = false;
  _txtHighScore->shrinkToFit = true;
  Image& play =
      UIBuilder::AddImage(group, "Play", {right - 20 - kPillWidth / 2, 0},
                          {kPillWidth, kPillHeight}, Sprite::Rounded(kPillHeight / 2), S::kAccent);
  // The pill is only a picture; the tap goes through to the card's button.
  play.raycastTarget = false;
  S::AddIcon(play.transform(), "Icon", {6, 0}, 52, S::PLAY, S::kCard);
}

void SongItemView::BuildLocked(Transform& row, float right) {
  _lockedGroup = &UIBuilder::Node(row, "Locked", {0, 0}, {0, 0});
  Transform& group = _lockedGroup->transform();
  _txtDeficientStar =
      &UIBuilder::AddLabel(group, "MissingStars", {right - 305, 0}, {190, 110}, "", 30, S::kMuted);
  _txtDeficientStar->wrap = true;  // two lines rather than a smaller size
  Image& buy =
      UIBuilder::AddImage(group, "Buy", {right - 20 - kPillWidth / 2, 0}, {kPillWidth, kPillHeight},
                          Sprite::Rounded(kPillHeight / 2), S::kDiamond);
  // Unlike the play pill, this one has a button of its own, since the card's button ignores taps
  // on a locked row.
  buyButton_ = &buy.gameObject().AddComponent<Button>();
  buyButton_->onClick.Subscribe([this] { OnSongBuyItemClicked(); });
  S::AddIcon(buy.transform(), "Icon", {0, 24}, 38, S::DIAMOND, S::kCard);
  _txtPrice = &UIBuilder::AddLabel(buy.transform(), "Price", {0, -24}, {160, 44}, "", 32);
}

void SongItemView::SetModel(std::shared_ptr<SongDataModel> song) {
  // Compares pointers, not contents: after a change inside the same song object, call RefreshView
  // or RefreshItemView instead.
  if (song == _model) return;
  // A recycled row takes another song: the highlight was the old one's.
  StopHighlight();
  _model = std::move(song);
  // With a null song the names stay as they were, and RefreshView returns without redrawing.
  if (_model) {
    gameObject().SetName(_model->name);
    buyButton_->gameObject().SetName("Buy " + _model->name);  // a script can tell the rows apart
  }
  RefreshView();
}

void SongItemView::SetIndex(int index) {
  _index = index;
  _txtIndex->text = std::to_string(index);
}

void SongItemView::RefreshView() {
  // A row may be refreshed before it has a song.
  if (!_model) return;
  const Localization& texts = engine().Service<Localization>();
  const int practised = ProfileHelper::Instance().PractisedTempo(_model->storeID);
  // A tempo below 1 means no practice result to show, so the author stands alone.
  SetAuthor(practised < 1 ? _model->author.str()
                          : _model->author + " · " +
                                S::FillIn(texts.Get(PractisedFormat), std::to_string(practised)));
  SetTitle(_model->name);
  SetDifficulty(_model->difficulty);
  const int best = HighScoreManager::Instance().GetHighScore(_model->storeID, ScoreType::Score);
  // A best score below 1 counts as none and takes the text without a number.
  _txtHighScore->text = best < 1 ? texts.Get(HighScoreEmpty)
                                 : S::FillIn(texts.Get(HighScoreFormat), std::to_string(best));
  _txtIndex->text = std::to_string(_index);
  // Sets the locked or unlocked group, which isLocked and RefreshItemView read afterwards.
  CheckCurrentStarToUnlockSong();
  _bannerHot->SetActive(_model->type == SongItemType::Hot);
  _bannerNew->SetActive(_model->type == SongItemType::New);
}

void SongItemView::RefreshItemView() {
  // A row that is hidden, itself or through a parent, is skipped and needs another call once it
  // shows.
  if (!_model || !gameObject().activeInHierarchy()) return;
  // Must come first: it decides which group is active, and the next test depends on that.
  RefreshView();
  if (!_lockedGroup->activeSelf()) {
    ShowSongResult();
  } else {
    HideSongResult();
  }
}

bool SongItemView::IsBought(const std::string& storeID) {
  return ProfileHelper::Instance().IsBought(storeID);
}

void SongItemView::CheckCurrentStarToUnlockSong() {
  const int stars = ProfileHelper::Instance().TotalStars();
  const int needed = _model->starsToUnlock;
  // A negative requirement means that stars can't open the song, only buying it can. Zero is met
  // by every player with no stars or more.
  if ((needed >= 0 && needed <= stars) || IsBought(_model->storeID)) {
    ShowUnlockedUI();
    return;
  }
  ShowLockedUI();
  // With 30 stars needed and 12 earned the text starts with "18". The localised part follows
  // directly, so any space between them must come from the translation. For a negative requirement
  // there is no number to give, and the text is empty.
  _txtDeficientStar->text =
      needed < 0 ? ""
                 : std::to_string(needed - stars) +
                       engine().Service<Localization>().Get("deficientstarunlocksongs");
  _txtPrice->text = "x " + std::to_string(_model->pricePrimary);
}

void SongItemView::ShowLockedUI() {
  _lockedGroup->SetActive(true);
  _unlockedGroup->SetActive(false);
  // An ad keeps the plain card even when the song behind it is locked. ShowUnlockedUI needs no
  // such test, as it paints that same colour.
  if (!isAdSlot()) card_->color = S::kCardLocked;
}

void SongItemView::ShowUnlockedUI() {
  _lockedGroup->SetActive(false);
  _unlockedGroup->SetActive(true);
  card_->color = S::kCard;
}

void SongItemView::Highlight() {
  // Ends a highlight still running, so that two tweens never fade the same overlay and the new one
  // starts from alpha 0.
  StopHighlight();
  highlight_->gameObject().SetActive(true);
  Image* overlay = highlight_;
  // Each pulse takes two loops, one up to kHighlightAlpha and one back, so two pulses are four
  // loops of 0.4 seconds, 1.6 in all. An even number brings the overlay back to clear before it is
  // switched off.
  highlightTween_ = engine()
                        .Service<TweenManager>()
                        .Fade(*overlay, kHighlightAlpha, kPulseSeconds)
                        .SetEase(Ease::InOutQuad)
                        .SetLoops(2 * kPulses, LoopType::Yoyo)
                        .OnComplete([this] { StopHighlight(); });
}

// Also called when nothing is highlighted. The alpha is reset by hand because a killed tween can
// leave it halfway.
void SongItemView::StopHighlight() {
  highlightTween_.Kill();
  highlight_->color.a = 0;
  highlight_->gameObject().SetActive(false);
}

bool SongItemView::isHighlighted() const {
  return highlight_->gameObject().activeSelf();
}

void SongItemView::SetAdSlot(std::shared_ptr<NativeAd> ad) {
  // Taken before the move on the next line, which leaves `ad` empty.
  const bool slot = ad != nullptr;
  ad_ = std::move(ad);
  if (slot) {
    // The highlight pointed at the song, which the ad now covers.
    StopHighlight();
    adHeadline_->text = ad_->headline;
    adBody_->text = ad_->body;
    adAction_->key = ad_->callToAction;
    card_->color = S::kCard;
  }
  adSlot_->SetActive(slot);
  content_->SetActive(!slot);
  // Only the song's own row answers to its name.
  gameObject().SetName(slot ? "AdSlot" : _model ? _model->name : "SongItem");
}

bool SongItemView::isAdSlot() const {
  return adSlot_->activeSelf();
}

Button& SongItemView::PlayOrBuyButton() {
  // For a locked row the card's own button would do nothing, so the buy button is returned.
  return isLocked() ? *buyButton_ : *gameObject().GetComponent<Button>();
}

bool SongItemView::isLocked() const {
  return _lockedGroup->activeSelf();
}

void SongItemView::ShowSongResult() {
  const HighScoreManager& scores = HighScoreManager::Instance();
  const int crowns = scores.GetHighScore(_model->storeID, ScoreType::Crown);
  // Crowns take the place of stars: one crown is enough for the star result not to be shown. Needs
  // a song, which RefreshItemView has checked.
  if (crowns < 1) {
    SetNumStars(scores.GetHighScore(_model->storeID, ScoreType::Star));
  } else {
    SetNumCrowns(crowns);
  }
}

// The unlocked group is already hidden by then, but ShownStars goes by each icon's own flag and
// would still count the stars of a row that became locked.
void SongItemView::HideSongResult() {
  for (Label* star : _starImages) star->gameObject().SetActive(false);
}

// Fills from the left: n = 2 gives on, on, off. An n of 0 or less fills none and one above kIcons
// fills all, so callers need not clamp it.
void SongItemView::SetIcons(std::array<Label*, kIcons>& icons, int n, bool shown, Color on) {
  for (size_t k = 0; k < icons.size(); ++k) {
    icons[k]->gameObject().SetActive(shown);
    icons[k]->color = static_cast<int>(k) < n ? on : S::kIconOff;
  }
}

void SongItemView::SetNumStars(int n) {
  SetIcons(_starImages, n, true, S::kStar);
  // The crowns sit on the same places as the stars, so one set has to go when the other is shown.
  SetIcons(_crownImages, 0, false, S::kCrown);
}

void SongItemView::SetNumCrowns(int n) {
  SetIcons(_crownImages, n, true, S::kCrown);
  SetIcons(_starImages, 0, false, S::kStar);
}

void SongItemView::SetTitle(const std::string& text) {
  _txtSongTitle->text = text;
}

void SongItemView::SetAuthor(const std::string& text) {
  _txtAuthor->text = text;
}

void SongItemView::OnSongItemClicked() {
  // Raised without looking at the lock: that test is in the card's click handler, so code calling
  // this directly must make it itself.
  OnSongSelected.Raise(_model);
}

void SongItemView::OnSongBuyItemClicked() {
  // Passes the row rather than the song, so a listener can both read Model() and refresh this row
  // after the purchase.
  OnTryToBuySong.Raise(*this);
}

const GameObject& SongItemView::hotBadge() const {
  return *_bannerHot;
}

const GameObject& SongItemView::newBadge() const {
  return *_bannerNew;
}

// These four counts report what the icons are set to, not the stored scores, so they change only
// after the row's result has been set.
int SongItemView::ShownStars() const {
  return Count(_starImages, false);
}
int SongItemView::FilledStars() const {
  return Count(_starImages, true);
}
int SongItemView::ShownCrowns() const {
  return Count(_crownImages, false);
}
int SongItemView::FilledCrowns() const {
  return Count(_crownImages, true);
}

}  // namespace keystride
