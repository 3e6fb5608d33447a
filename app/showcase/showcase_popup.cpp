/*
 * Assembles a popup from a panel, particles, a title, a body text and a close button. Build only
 * sets up the effects and keeps pointers to the particles and the title's animator; OnSceneEnable
 * starts both, so they play when the scene is enabled, not when it is built.
 */
#include "showcase_popup.h"

#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/render/particle_effect.h"
#include "platform/render/ui_rect.h"
#include "platform/time/animator.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "showcase_style.h"

namespace keystride::showcase {

SceneController& ShowcasePopup::Build(GameObject& root) {
  using S = ShowcaseStyle;
  S::MakePanel(root, {840, 760});
  auto& popup = root.AddComponent<ShowcasePopup>();

  GameObject& sparks = UIBuilder::Node(root.transform(), "Sparks", {0, 250}, {10, 10});
  popup.sparks_ = &sparks.AddComponent<ParticleEffect>();
  popup.sparks_->color = S::kWarm;
  // Ending on the same colour at alpha 0 keeps the sparks' hue while they fade.
  popup.sparks_->endColor = S::kWarm.WithAlpha(0);
  popup.sparks_->burst = 40;
  popup.sparks_->speed = 420;
  popup.sparks_->startSize = 36;

  Label& title =
      UIBuilder::AddLabel(root.transform(), "Title", {0, 250}, {760, 120}, "A popup", 72, S::kWarm);
  popup.title_ = &title.gameObject().AddComponent<Animator>();
  TweenManager& tweens = root.engine().Service<TweenManager>();
  Transform* titleTransform = &title.transform();
  popup.title_->AddState("Pulse", [&tweens, titleTransform] {
    // Starts from full size, in case an earlier pulse was cut off midway. Four yoyo legs of 0.35 s
    // go up, down, up and down: 1.4 s in all, ending at scale 1 again.
    titleTransform->localScale = {1, 1, 1};
    return tweens.ScaleTo(*titleTransform, {1.12f, 1.12f, 1}, 0.35)
        .SetEase(Ease::InOutSine)
        .SetLoops(4, LoopType::Yoyo);
  });

  UIBuilder::AddLabel(root.transform(), "Body", {0, 20}, {720, 280},
                      "It sits over a dimmed shield that takes the presses meant for the screen "
                      "below. Close it, or press the back key.",
                      42, S::kMuted);
  Button& close =
      UIBuilder::AddButton(root.transform(), "Close", {0, -270}, {360, 120}, "Close", S::kAccent);
  close.onClick.Subscribe([&popup] { popup.Close(); });
  return popup;
}

void ShowcasePopup::OnSceneEnable() {
  sparks_->Play();
  // The trigger must carry the name of the state added in Build.
  title_->SetTrigger("Pulse");
}

}  // namespace keystride::showcase
