/*
 * Gives popups their default animations and puts the engine's Start and OnEnable in a fixed order
 * around the subclass hooks. `popup_` is set by the manager before the scene is activated, and
 * both animations depend on it.
 */
#include "platform/ui/scene_controller.h"

#include "platform/core/game_object.h"
#include "platform/render/canvas_group.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/scene_popup_manager.h"

namespace keystride {
namespace {
constexpr double kOpenSeconds = 0.25;
constexpr double kCloseSeconds = 0.15;
}  // namespace

void SceneController::Close(bool immediate) {
  ScenePopupManager::Instance().Close(*this, immediate);
}

Tween SceneController::PlayOpenAnimation() {
  if (!popup_) return {};
  TweenManager& tweens = engine().Service<TweenManager>();
  CanvasGroup* group = gameObject().GetComponent<CanvasGroup>();
  // The small scale and zero alpha are set here, before the tweens run, so the popup doesn't
  // appear at full size first.
  transform().localScale = {0.85f, 0.85f, 1};
  Sequence open = tweens.CreateSequence();
  open.Append(tweens.ScaleTo(transform(), {1, 1, 1}, kOpenSeconds).SetEase(Ease::OutBack));
  if (group) {
    group->alpha = 0;
    open.Join(tweens.Fade(*group, 1, kOpenSeconds * 0.8));
  }
  return open;
}

Tween SceneController::PlayCloseAnimation() {
  if (!popup_) return {};
  TweenManager& tweens = engine().Service<TweenManager>();
  Sequence close = tweens.CreateSequence();
  close.Append(tweens.ScaleTo(transform(), {0.9f, 0.9f, 1}, kCloseSeconds).SetEase(Ease::InQuad));
  if (CanvasGroup* group = gameObject().GetComponent<CanvasGroup>()) {
    close.Join(tweens.Fade(*group, 0, kCloseSeconds));
  }
  return close;
}

void SceneController::Start() {
  // `started_` is set only after OnSceneStart, so OnEnabledAfterStart finds the scene set up. The
  // first OnEnable skips that hook and leaves it to Start; later ones call it directly.
  OnSceneStart();
  started_ = true;
  OnEnabledAfterStart();
}

void SceneController::OnEnable() {
  OnSceneEnable();
  if (started_) OnEnabledAfterStart();
}

}  // namespace keystride
