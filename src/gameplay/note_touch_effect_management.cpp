/*
 * Lends glows to held tiles: a press takes one from the front of the idle queue, or has a copy
 * made when the queue is empty, and the release hides it and puts it at the back. The map from
 * tile to glow lets the release find its glow.
 */
#include "gameplay/note_touch_effect_management.h"

#include "gameplay/note_touch_effect.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"

namespace keystride {

NoteTouchEffectManagement::NoteTouchEffectManagement(Camera& noteCamera,
                                                     NoteTouchEffect& baseEffectScript, Copy copy)
    : noteCamera(noteCamera), baseEffectScript(baseEffectScript), copy_(std::move(copy)) {
  queEffect.push_back(&baseEffectScript);
}

void NoteTouchEffectManagement::OnTouchDown(const GameObject& tile, const TouchCover& touch) {
  NoteTouchEffect* glow = nullptr;
  if (queEffect.empty()) {
    glow = &copy_();
  } else {
    glow = queEffect.front();
    queEffect.pop_front();
  }
  const Vector3 at = noteCamera.ScreenToWorldPoint(touch.position);
  // Only x and y follow the finger; the glow keeps its own z, and so its depth.
  Vector3 position = glow->transform().position();
  glow->transform().SetPosition({at.x, at.y, position.z});
  glow->SetShow(true);
  // A tile that already has a glow keeps it; the new one stays shown until the next reset.
  dicEffect.try_emplace(&tile, glow);
}

void NoteTouchEffectManagement::OnTouchUp(const GameObject& tile) {
  auto it = dicEffect.find(&tile);
  // A tile without a recorded glow ends here, so a repeated release cannot queue one glow twice.
  if (it == dicEffect.end()) return;
  NoteTouchEffect* glow = it->second;
  dicEffect.erase(it);
  glow->SetShow(false);
  queEffect.push_back(glow);
}

void NoteTouchEffectManagement::OnGameReset() {
  const Vector3 camera = noteCamera.transform().position();
  const float margin = baseEffectScript.transform().lossyScale().x + 100;
  for (NoteTouchEffect* glow : queEffect) {
    glow->transform().SetPosition({camera.x - margin, camera.y, glow->transform().position().z});
  }
}

}  // namespace keystride
