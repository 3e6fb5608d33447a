#pragma once

#include "platform/core/component.h"
#include "platform/core/vector.h"

namespace keystride {

class Transform;

// A button that pays `_reward` diamonds for a rewarded video watched to its end. Presses while
// its video runs are ignored; with no video loaded it says so instead.
class WatchVideoButton : public Component {
 public:
  static WatchVideoButton& Build(Transform& parent, Vector2 position, int reward);

  void WatchAdsClickCallback();
  void VideoRewardCallback(bool success);
  bool isWatching() const { return _isWatching; }

  int _reward = 0;

 protected:
  void Awake() override;

 private:
  bool _isWatching = false;
};

}  // namespace keystride
