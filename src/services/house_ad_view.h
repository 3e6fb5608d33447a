#pragma once

#include "platform/core/event.h"
#include "platform/time/behaviour.h"
#include "platform/time/task.h"
#include "services/ad_networks.h"
#include "services/house_ad.h"

namespace keystride {

class Button;
class Engine;
class GameObject;
class Image;
class Label;
class Transform;

// A house ad on screen, on a canvas of its own over the game: a full-screen interstitial whose
// close button appears after a short delay, a full-screen rewarded "video" with a countdown that
// completes when it runs out (it may be closed at any time), or a banner strip.
class HouseAdView : public Behaviour {
 public:
  enum class Kind { Interstitial, RewardedVideo, Banner };
  // Over popups and the loading overlay; the banner sits under popups, over the menu.
  static constexpr int kFullScreenOrder = 6000;
  static constexpr int kBannerOrder = 900;

  struct Options {
    Kind kind = Kind::Interstitial;
    double closeDelay = 2;                       // an interstitial's wait before it can be closed
    double videoSeconds = 15;                    // a rewarded video's length
    EAdPosition position = EAdPosition::Bottom;  // a banner's edge of the screen
  };

  // Builds the ad on a new object of the persistent scene.
  static HouseAdView& Create(Engine& engine, const HouseAd& ad, const Options& options);

  // The device's back key: skips a video; closes an interstitial once its close button shows.
  void HandleBackKey();
  // Removes the ad from the screen and raises `onClosed`; nothing once closed.
  void Close();
  bool isClosed() const { return closed_; }
  // For a rewarded video: whether the countdown has run to its end.
  bool isCompleted() const { return completed_; }

  Event<> onClosed;
  Event<> onCompleted;
  Event<> onCallToAction;  // a full-screen ad has closed first

  HouseAd ad;
  Options options;
  Button* closeButton = nullptr;
  Button* callToAction = nullptr;
  Label* countdown = nullptr;
  Image* progress = nullptr;

 protected:
  void Start() override;

 private:
  void BuildFullScreen(Transform& canvas);
  void BuildBanner(Transform& canvas);
  void BuildCard(Transform& parent);
  void BuildMiniBoard(Transform& card);
  void BuildCorner(Transform& canvas);
  void PressCallToAction();
  Task WaitToClose();
  Task RunCountdown();

  bool closed_ = false;
  bool completed_ = false;
};

}  // namespace keystride
