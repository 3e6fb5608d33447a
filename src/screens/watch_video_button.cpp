/*
 * Offers diamonds for a rewarded video and pays them once the video reports success. A press goes
 * from the button through WatchAdsClickCallback to AdHelper, whose answer comes back to
 * VideoRewardCallback. _isWatching is set between the two, so one button has one video under way
 * at a time.
 */
#include "screens/watch_video_button.h"

#include <string>

#include "core/profile_helper.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_builder.h"
#include "screens/ad_helper.h"
#include "screens/screen_style.h"
#include "services/admob_manager.h"
#include "services/ads_manager.h"

namespace keystride {
namespace {

using S = ScreenStyle;

constexpr Vector2 kSize{400, S::kTouch * 0.85f};

}  // namespace

WatchVideoButton& WatchVideoButton::Build(Transform& parent, Vector2 position, int reward) {
  Button& button = UIBuilder::AddButton(parent, "WatchVideo", position, kSize, "", S::kCard);
  S::CaptionOf(button).gameObject().SetActive(false);
  Transform& face = button.transform();
  S::AddIcon(face, "Play", {-156, 0}, 56, S::PLAY, S::kAccent);
  Label& title = UIBuilder::AddLabel(face, "Title", {36, 30}, {300, 60}, "", 36, S::kInk);
  title.key = "227";
  title.wrap = false;
  title.shrinkToFit = true;
  Label& amount =
      UIBuilder::AddLabel(face, "Reward", {36, -32}, {300, 60},
                          "+" + std::to_string(reward) + " " + S::DIAMOND, 40, S::kDiamond);
  // The text ends in S::DIAMOND, so the whole label, digits included, is drawn with ICON_FONT.
  amount.font = button.engine().Service<FontLibrary>().Load(S::ICON_FONT);
  auto& watch = button.gameObject().AddComponent<WatchVideoButton>();
  // The label's text is fixed above, while VideoRewardCallback pays what _reward holds at that
  // time, so a change to one needs the other.
  watch._reward = reward;
  // Without an ad network there is no video to offer.
  const bool ads = AdsManager::HasInstance() && AdsManager::Instance().adNetwork();
  button.gameObject().SetActive(ads);
  return watch;
}

void WatchVideoButton::Awake() {
  Button* button = gameObject().GetComponentInChildren<Button>();
  if (!button) return;
  // The handle tests false once the component is gone, so a late press does nothing.
  button->onClick.Subscribe([self = Handle<WatchVideoButton>(this)] {
    if (self) self->WatchAdsClickCallback();
  });
}

void WatchVideoButton::WatchAdsClickCallback() {
  if (_isWatching) return;
  AdmobManager& ads = AdmobManager::Instance();
  // A video that is not there would never close, and the button would wait for it for ever.
  if (!ads.IsVideoLoaded()) {
    AdHelper::Instance().ShowVideoRewardFailedDialog();
    return;
  }
  // Set before the call, so that an answer arriving from inside ShowRewardedVideo is not
  // overwritten, which would leave the button blocked.
  _isWatching = true;
  AdHelper::Instance().ShowRewardedVideo([self = Handle<WatchVideoButton>(this)](bool success) {
    if (self) self->VideoRewardCallback(success);
  });
}

void WatchVideoButton::VideoRewardCallback(bool success) {
  // Cleared on failure too, so that the next press can try again.
  _isWatching = false;
  if (!success) return;
  ProfileHelper& profile = ProfileHelper::Instance();
  profile.SetCurrentDiamond(profile.CurrentDiamond() + _reward);
}

}  // namespace keystride
