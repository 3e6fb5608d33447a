/*
 * Turns touches and wheel movement into calls on pointer handlers. OnFrame keeps one Pointer
 * record per finger that landed on a handler and passes it through Began, Moved and Ended; the
 * record holds the pressed handler, the one that may drag and the finger's last position. Hit
 * tests walk a draw list from the topmost item down, and HandlerFor climbs from the graphic hit to
 * a handler. Handlers are held as raw pointers, so Forget must run before one is destroyed, while
 * covers are held by handle and pruned when queried.
 */
#include "platform/ui/ui_event_system.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"
#include "platform/render/graphic.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/screen_cover.h"

namespace keystride {
namespace {

// How far a finger moves, as a share of the screen's height, before a press becomes a drag.
constexpr float kDragThreshold = 0.012f;

float Distance(Vector2 a, Vector2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

UIEventSystem::UIEventSystem(Engine& engine) : engine_(engine) {
  engine.Service<Input>();
}

void UIEventSystem::SetFocus(PointerHandler* handler) {
  if (handler == focus_) return;
  PointerHandler* previous = focus_;
  // The new focus is stored before the old handler is told, so code run from OnFocusLost already
  // sees the new state.
  focus_ = handler;
  if (previous) previous->OnFocusLost();
}

void UIEventSystem::Forget(PointerHandler& handler) {
  if (focus_ == &handler) focus_ = nullptr;
  // The record itself stays, so the finger still counts as captured; its later touches meet null
  // handlers, which Usable rejects.
  for (Pointer& pointer : pointers_) {
    if (pointer.pressed == &handler) pointer.pressed = nullptr;
    if (pointer.dragging == &handler) pointer.dragging = nullptr;
    if (pointer.dragCandidate == &handler) pointer.dragCandidate = nullptr;
  }
}

void UIEventSystem::AddCover(ScreenCover& cover) {
  Handle<ScreenCover> handle(&cover);
  // A cover switched off and on again between two queries has not been pruned yet, so this check
  // keeps it from being listed twice.
  if (std::find(covers_.begin(), covers_.end(), handle) == covers_.end()) covers_.push_back(handle);
}

bool UIEventSystem::IsCovered(const GameObject& object) const {
  // Pruning inside a const query is why covers_ is mutable. A cover dropped here returns through
  // its next OnEnable.
  std::erase_if(covers_, [](const Handle<ScreenCover>& cover) {
    return !cover || !cover->isActiveAndEnabled();
  });
  const Canvas* canvas = nullptr;
  // Finds the nearest canvas, starting with the object itself; null means the object lies in the
  // world.
  for (const Transform* t = &object.transform(); t && !canvas; t = t->parent()) {
    canvas = t->gameObject().GetComponent<Canvas>();
  }
  return std::any_of(covers_.begin(), covers_.end(), [&](const Handle<ScreenCover>& cover) {
    // A cover never covers its own object. The comparison is strict: over a canvas of order 10, a
    // cover of order 10 does not count and one of 11 does.
    return &cover->gameObject() != &object && (!canvas || cover->order() > canvas->sortingOrder);
  });
}

bool UIEventSystem::Usable(const PointerHandler* handler) {
  return handler && handler->interactable && handler->isActiveAndEnabled();
}

UIEventSystem::Hit UIEventSystem::HitAt(const DrawList& list, Vector2 screen) const {
  const Renderer& renderer = engine_.Service<Renderer>();
  Vector2 pixel = renderer.ScreenToOutput(screen);
  // An empty hit still has interactable set to true, so callers must test its graphic first.
  if (!renderer.viewport().Contains(pixel)) return {};
  auto layers = list.CanvasesInOrder();
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    const auto& items = (*layer)->items;
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      if (!item->graphic->raycastTarget || !item->blocksRaycasts) continue;
      if (item->clip && !item->clip->Contains(pixel)) continue;
      if (!(*layer)->state.ToPixels(item->graphic->rect().WorldRect()).Contains(pixel)) continue;
      // Converts finger movement into canvas units: at scale 2 this is 0.5, so a movement of 10
      // reaches the handler as 5.
      return {item->graphic, item->interactable, 1 / (*layer)->state.scale};
    }
  }
  return {};
}

// A press is decided by the first enabled handler on the way up, even if that one is not usable. A
// drag search climbs past handlers that want no drags, so a widget inside a ScrollList can take
// the press while the list becomes the drag candidate.
PointerHandler* UIEventSystem::HandlerFor(Graphic* graphic, bool wantsDrag) {
  for (Transform* t = &graphic->transform(); t; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      auto* handler = dynamic_cast<PointerHandler*>(component.get());
      if (!handler || !handler->enabled()) continue;
      if (!wantsDrag) return Usable(handler) ? handler : nullptr;  // a disabled widget absorbs
      if (handler->WantsDrag() && Usable(handler)) return handler;
    }
  }
  return nullptr;
}

PointerHandler* UIEventSystem::HandlerAt(Vector2 screen) {
  DrawList list;
  list.Build(engine_, engine_.Service<Renderer>());
  Hit hit = HitAt(list, screen);
  return hit.graphic && hit.interactable ? HandlerFor(hit.graphic, false) : nullptr;
}

bool UIEventSystem::Captures(int fingerId) const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [fingerId](const Pointer& p) { return p.fingerId == fingerId; });
}

PointerEvent UIEventSystem::EventOf(const Pointer& pointer, const Touch& touch) const {
  return {touch.fingerId, touch.position, (touch.position - pointer.last) * pointer.unitsPerPixel};
}

void UIEventSystem::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  // Typing goes to nothing under a cover: an edit that a popup or an ad covers ends.
  if (focus_ && IsCovered(focus_->gameObject())) SetFocus(nullptr);
  Input& input = engine_.Service<Input>();
  // Built on first use and shared by the rest of the frame, so a frame with neither wheel movement
  // nor a touch beginning or ending builds no list.
  std::optional<DrawList> list;
  auto drawList = [&]() -> const DrawList& {
    if (!list) list.emplace().Build(engine_, engine_.Service<Renderer>());
    return *list;
  };
  for (const Touch& touch : input.touches()) {
    auto pointer = std::find_if(pointers_.begin(), pointers_.end(),
                                [&](const Pointer& p) { return p.fingerId == touch.fingerId; });
    if (touch.phase == TouchPhase::Began) {
      // A finger that begins again while still on record missed its end; the stale record goes,
      // and its handlers get no further calls.
      if (pointer != pointers_.end()) pointers_.erase(pointer);
      Began(drawList(), touch);
    } else if (pointer == pointers_.end()) {
      continue;
    } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
      Ended(drawList(), *pointer, touch, touch.phase == TouchPhase::Canceled);
      std::erase_if(pointers_, [&](const Pointer& p) { return p.fingerId == touch.fingerId; });
    } else {
      Moved(*pointer, touch);
    }
  }
  if (input.scrollDelta() != 0) {
    Hit hit = HitAt(drawList(), input.pointerPosition());
    if (hit.graphic && hit.interactable) {
      if (PointerHandler* target = HandlerFor(hit.graphic, true))
        target->OnScroll(input.scrollDelta());
    }
  }
}

void UIEventSystem::Began(const DrawList& list, const Touch& touch) {
  Hit hit = HitAt(list, touch.position);
  Pointer pointer;
  pointer.fingerId = touch.fingerId;
  pointer.start = pointer.last = touch.position;
  pointer.unitsPerPixel = hit.unitsPerPixel;
  if (hit.graphic && hit.interactable) {
    pointer.pressed = HandlerFor(hit.graphic, false);
    pointer.dragCandidate = HandlerFor(hit.graphic, true);
  }
  // Runs before OnPointerDown, so a handler that takes the focus in that call keeps it.
  if (focus_ && pointer.pressed != focus_) SetFocus(nullptr);
  // A finger that hit no handler is not recorded: Captures stays false for it and OnFrame skips
  // its later phases.
  if (!pointer.pressed && !pointer.dragCandidate) return;
  pointers_.push_back(pointer);
  if (pointer.pressed) pointer.pressed->OnPointerDown(EventOf(pointer, touch));
}

// On a screen 1000 high the threshold is about 12: a finger 10 away from its start is still
// pressing, one 13 away starts a drag.
void UIEventSystem::Moved(Pointer& pointer, const Touch& touch) {
  PointerEvent event = EventOf(pointer, touch);
  if (pointer.dragging) {
    if (Usable(pointer.dragging)) pointer.dragging->OnDrag(event);
  } else if (Usable(pointer.dragCandidate) &&
             Distance(touch.position, pointer.start) >
                 kDragThreshold * engine_.Service<Renderer>().screenSize().y) {
    // The pressed handler is released without a click and then cleared, so it hears nothing more
    // from this finger once the drag has begun.
    if (Usable(pointer.pressed)) pointer.pressed->OnPointerUp(event);
    pointer.pressed = nullptr;
    pointer.dragging = pointer.dragCandidate;
    pointer.dragging->OnBeginDrag(event);
    pointer.dragging->OnDrag(event);
  }
  // Updated below the threshold too, so the first OnDrag carries only the latest step, not the
  // whole way from the start.
  pointer.last = touch.position;
}

void UIEventSystem::Ended(const DrawList& list, Pointer& pointer, const Touch& touch,
                          bool canceled) {
  PointerEvent event = EventOf(pointer, touch);
  if (pointer.dragging) {
    // A drag ends the same way whether the touch was lifted or canceled, and never leads to a
    // click.
    if (Usable(pointer.dragging)) pointer.dragging->OnEndDrag(event);
    return;
  }
  PointerHandler* pressed = pointer.pressed;
  if (!Usable(pressed)) return;
  pressed->OnPointerUp(event);
  if (canceled) return;
  Hit hit = HitAt(list, touch.position);
  // The click needs the release to resolve to the handler that was pressed, so sliding off a
  // widget before lifting gives it OnPointerUp alone.
  if (hit.graphic && hit.interactable && HandlerFor(hit.graphic, false) == pressed) {
    pressed->OnPointerClick(event);
  }
}

}  // namespace keystride
