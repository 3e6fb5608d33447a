#include "screens/last_play_item.h"

#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
constexpr float kDisc = 200;
constexpr float kGrooveRadius = 62;
// The shine moves round in steps of this many degrees: nine a second at the usual speed, so that
// a home screen left alone redraws nine small frames a second rather than sixty. In a window each
// redraw is a whole present, whose cost on a software GL is mostly the same whatever changed.
constexpr float kGrooveStep = 10;

}  // namespace

LastPlayItem& LastPlayItem::Build(Transform& parent, Vector2 position) {
  Image& card = UIBuilder::AddImage(parent, "LastPlayItem", position, {1000, 240},
                                    Sprite::Rounded(S::kCardRadius), S::kCard);
  Transform& root = card.transform();
  auto& item = card.gameObject().AddComponent<LastPlayItem>();
  item._sprCovers = {S::kAccent, S::kHot, S::kNew, S::kCrown, Color::Rgb(0x8e4ec6)};
  item._cdCover = &UIBuilder::AddImage(root, "Disc", {-370, 0}, {kDisc, kDisc},
                                       Sprite::Rounded(kDisc / 2), S::kAccent);
  UIBuilder::AddImage(item._cdCover->transform(), "Label", {0, 0}, {84, 84}, Sprite::Rounded(42),
                      S::kPaper);
  UIBuilder::AddImage(item._cdCover->transform(), "Hole", {0, 0}, {22, 22}, Sprite::Rounded(11),
                      S::kInk);
  item.groove_ = &UIBuilder::AddImage(item._cdCover->transform(), "Shine", {kGrooveRadius, 0},
                                      {26, 26}, Sprite::Rounded(13), S::kCard.WithAlpha(0.7f))
                      .transform();
  item.heading_ =
      &S::AddText(root, "Heading", {-20, 72}, {420, 50}, 30, S::kMuted, "home_last_played");
  item._txtSongTitle = &S::AddText(root, "Title", {-20, 10}, {420, 70}, 48, S::kInk);
  item._txtSongAuthor = &S::AddText(root, "Author", {-20, -56}, {420, 50}, 34, S::kMuted);
  for (Label* label : {item._txtSongTitle, item._txtSongAuthor}) {
    label->shrinkToFit = false;
    label->ellipsis = true;
  }
  Button& play =
      S::AddButton(root, "ReplayLastSong", {355, 0}, {250, S::kTouch}, "home_play", S::kAccent);
  play.onClick.Subscribe([&item] { item.ButtonClickCallback(); });
  item.play_ = &play;
  play.gameObject().SetActive(false);  // until there is a song
  return item;
}

void LastPlayItem::Start() {
  // Without colours to choose from, the disc keeps the accent colour given in Build.
  if (_sprCovers.empty()) return;
  const int pick = engine().random().Range(0, static_cast<int>(_sprCovers.size()));
  _cdCover->color = _sprCovers[static_cast<size_t>(pick)];
}

void LastPlayItem::Update() {
  // The disc turns about the screen's normal: its shine goes round the centre.
  angle_ += _coverRotateSpeed * static_cast<float>(engine().time().deltaTime);
  angle_ = std::fmod(angle_, 360.0f);
  const float shown = std::floor(angle_ / kGrooveStep) * kGrooveStep;
  const float radians = shown * std::numbers::pi_v<float> / 180;
  groove_->localPosition = {kGrooveRadius * std::cos(radians), kGrooveRadius * std::sin(radians),
                            0};
}

void LastPlayItem::SetModel(std::shared_ptr<SongDataModel> song, bool played) {
  heading_->key = played ? "home_last_played" : "home_first_song";
  if (song == _model) return;
  _model = std::move(song);
  RefreshView();
}

// Without a song both texts are emptied and the play button is hidden, so it cannot be pressed
// with nothing to play.
void LastPlayItem::RefreshView() {
  _txtSongTitle->text = _model ? _model->name : "";
  _txtSongAuthor->text = _model ? _model->author : "";
  play_->gameObject().SetActive(_model != nullptr);
}

void LastPlayItem::ButtonClickCallback() {
  OnSongItemClicked.Raise(_model);
}

}  // namespace keystride
