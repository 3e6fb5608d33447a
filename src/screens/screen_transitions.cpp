/*
 * Gives a screen a page node and four named slides that move and fade it. The clips are stored on
 * the root's animator but act on the page, so whatever hangs directly on the root stays still.
 */
#include "screens/screen_transitions.h"

#include "platform/core/game_object.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_group.h"
#include "platform/time/animator.h"
#include "platform/time/sequence.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/ui_builder.h"

namespace keystride {
namespace {

// Slides the page from `fromX` to `toX` while its group fades from `fromAlpha` to `toAlpha`.
Animator::Clip Slide(GameObject& page, float fromX, float toX, float fromAlpha, float toAlpha,
                     double seconds, Ease ease) {
  // The lambda copies this pointer; capturing the reference with [=] would copy the object itself.
  // The page must therefore live as long as the clip.
  GameObject* object = &page;
  return [=] {
    TweenManager& tweens = object->engine().Service<TweenManager>();
    Transform& transform = object->transform();
    // Set when the clip plays, not when it is built, so each run starts from its own end wherever
    // the last one stopped.
    transform.localPosition.x = fromX;
    CanvasGroup* group = object->GetComponent<CanvasGroup>();
    Sequence slide = tweens.CreateSequence();
    slide.Append(
        tweens.MoveLocal(transform, {toX, transform.localPosition.y, 0}, seconds).SetEase(ease));
    if (group) {
      group->alpha = fromAlpha;
      // Join runs the fade beside the move, over the same time.
      slide.Join(tweens.Fade(*group, toAlpha, seconds));
    }
    return Tween(slide);
  };
}

}  // namespace

Transform& ScreenTransitions::AddPage(GameObject& root) {
  GameObject& page = UIBuilder::Node(root.transform(), "Page", {0, 0}, Canvas::kReferenceSize);
  page.AddComponent<CanvasGroup>();
  auto& animator = root.AddComponent<Animator>();
  const float d = kDistance;
  // The name gives the direction of travel: "showtoright" goes from x = -160 to 0.
  animator.AddState("showtoright", Slide(page, -d, 0, 0, 1, kShowSeconds, Ease::OutQuad));
  animator.AddState("showtoleft", Slide(page, d, 0, 0, 1, kShowSeconds, Ease::OutQuad));
  animator.AddState("hidetoleft", Slide(page, 0, -d, 1, 0, kHideSeconds, Ease::InQuad));
  animator.AddState("hidetoright", Slide(page, 0, d, 1, 0, kHideSeconds, Ease::InQuad));
  return page.transform();
}

}  // namespace keystride
