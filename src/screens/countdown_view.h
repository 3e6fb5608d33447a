#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/time/tween.h"

namespace keystride {

class Image;
class Label;

// A count down in whole steps over a ring that fills: the label shows the seconds left while
// the ring goes from empty to full. It waits while something covers it; destroying the view stops
// its countdown.
class CountdownView : public Component {
 public:
  // Counts from `duration` down by `timePerStep` each `timePerStep` seconds while the ring fills
  // over `duration` seconds, then calls `onComplete` (when given). A running countdown is
  // stopped first.
  void DoCountdown(float duration, float timePerStep, std::function<void()> onComplete);
  // Stops a running countdown where it is; its `onComplete` is not called.
  void StopCountdown();
  bool IsCounting() const { return _tween.IsActive(); }

  Label* _txtCountdown = nullptr;
  Image* _imgCountdown = nullptr;  // the ring, fill 0 to 1
  float _currentCountdown = 0;

 protected:
  // Under a popup or a full-screen ad the countdown waits where it is.
  void Update() override;
  void OnDestroy() override { StopCountdown(); }

 private:
  void ShowCount();

  Tween _tween;
};

}  // namespace keystride
