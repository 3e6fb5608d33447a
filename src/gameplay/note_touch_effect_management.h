#pragma once

#include <deque>
#include <functional>
#include <unordered_map>

#include "gameplay/touch_cover.h"

namespace keystride {

class Camera;
class GameObject;
class NoteTouchEffect;

// The pool of hold glows: one shown under each held long tile.
class NoteTouchEffectManagement {
 public:
  using Copy = std::function<NoteTouchEffect&()>;

  // `baseEffectScript` is the first idle glow; `copy` makes more when none is idle.
  NoteTouchEffectManagement(Camera& noteCamera, NoteTouchEffect& baseEffectScript, Copy copy);

  void OnTouchDown(const GameObject& tile, const TouchCover& touch);
  void OnTouchUp(const GameObject& tile);
  // Parks every idle glow just left of the view.
  void OnGameReset();

  size_t shownCount() const { return dicEffect.size(); }

 private:
  Camera& noteCamera;
  NoteTouchEffect& baseEffectScript;
  Copy copy_;
  std::deque<NoteTouchEffect*> queEffect;
  std::unordered_map<const GameObject*, NoteTouchEffect*> dicEffect;
};

}  // namespace keystride
