/*
 * Scrolls a fixed set of item views over a range of positions, reusing views that leave the
 * window. Scrolling counts in forward positions, which grow towards the end of the list; a
 * vertical list negates them to get real indices. Drags, the wheel, flings and direct calls pass
 * through SetScrollPosition to Apply, which limits the offset and moves the content, and then to
 * Wrap, which moves the views and reports their new indices.
 */
#include "platform/ui/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/ui_rect.h"

namespace keystride {
namespace {

// Share of the fling speed left after one second, and the speed below which it stops.
constexpr float kDeceleration = 0.135f;
constexpr float kStopSpeed = 1.0f;

// The built-in remainder takes the sign of `value`: -1 % 5 is -1, which becomes 4 here.
int FloorMod(int value, int divisor) {
  int m = value % divisor;
  return m < 0 ? m + divisor : m;
}

}  // namespace

// Creates the content object on first use, and again if the stored one is no longer a child of
// this object.
Transform& ScrollList::content() {
  bool mine = content_ && std::find(transform().children().begin(), transform().children().end(),
                                    &content_->transform()) != transform().children().end();
  if (!mine) content_ = &engine().CreateGameObject("Content", &transform());
  return content_->transform();
}

void ScrollList::AddItem(GameObject& item) {
  item.transform().SetParent(&content());
}

// A vertical list with real indices -9 to 0 has forward positions 0 to 9.
int ScrollList::firstForward() const {
  return axis == ScrollAxis::Vertical ? -maxIndex : minIndex;
}

int ScrollList::lastForward() const {
  return axis == ScrollAxis::Vertical ? -minIndex : maxIndex;
}

float ScrollList::viewportLength() const {
  const UIRect* rect = gameObject().GetComponent<UIRect>();
  if (!rect) return 0;
  return axis == ScrollAxis::Vertical ? rect->size.y : rect->size.x;
}

float ScrollList::MinScroll() const {
  return static_cast<float>(firstForward()) * itemSize;
}

float ScrollList::MaxScroll() const {
  // Ten items of 100 in a viewport of 400 scroll up to 600. A list shorter than its viewport gets
  // an empty range, not a negative one.
  return std::max(MinScroll(), static_cast<float>(lastForward() + 1) * itemSize - viewportLength());
}

// An item's index is stored only as its position, so moving an item by other means changes its
// index. Rounding absorbs small float errors.
int ScrollList::RealIndexOf(const GameObject& item) const {
  if (itemSize <= 0) return 0;
  const Vector3& p = item.transform().localPosition;
  return static_cast<int>(std::lround((axis == ScrollAxis::Vertical ? p.y : p.x) / itemSize));
}

// Lays the views out one after another in child order, then has every shown one initialized again.
void ScrollList::ResetPositions() {
  velocity_ = 0;
  scroll_ = endless ? 0 : MinScroll();
  const auto items = content().children();
  const int first = endless ? 0 : firstForward();
  for (size_t i = 0; i < items.size(); ++i)
    Place(items[i]->gameObject(), first + static_cast<int>(i));
  Apply(true);
}

void ScrollList::RefreshItems() {
  // True makes views that stay in place call onInitializeItem too.
  Wrap(true);
}

void ScrollList::ScrollTo(int realIndex) {
  velocity_ = 0;
  SetScrollPosition(static_cast<float>(ForwardOf(realIndex)) * itemSize);
}

void ScrollList::SetScrollPosition(float position) {
  scroll_ = position;
  Apply();
}

float ScrollList::normalizedPosition() const {
  float range = MaxScroll() - MinScroll();
  return range > 0 ? (scroll_ - MinScroll()) / range : 0;
}

void ScrollList::SetNormalizedPosition(float position) {
  SetScrollPosition(MinScroll() + std::clamp(position, 0.0f, 1.0f) * (MaxScroll() - MinScroll()));
}

void ScrollList::Apply(bool initializeAll) {
  if (!endless) scroll_ = std::clamp(scroll_, MinScroll(), MaxScroll());
  const UIRect* rect = gameObject().GetComponent<UIRect>();
  Vector2 centre =
      rect ? Vector2{(0.5f - rect->pivot.x) * rect->size.x, (0.5f - rect->pivot.y) * rect->size.y}
           : Vector2{};
  // Puts forward position 0 half an item inside the leading edge: with a viewport of 400 and items
  // of 100 it is 150 from the centre.
  const float lead = viewportLength() / 2 - itemSize / 2;
  Vector3& position = content().localPosition;
  if (axis == ScrollAxis::Vertical) {
    position = {centre.x, centre.y + lead + scroll_, position.z};
  } else {
    position = {centre.x - lead - scroll_, centre.y, position.z};
  }
  Wrap(initializeAll);
}

void ScrollList::Place(GameObject& item, int forward) {
  const float at = static_cast<float>(RealOf(forward)) * itemSize;
  Vector3& p = item.transform().localPosition;
  p = axis == ScrollAxis::Vertical ? Vector3{0, at, p.z} : Vector3{at, 0, p.z};
}

void ScrollList::Wrap(bool initializeAll) {
  const auto items = content().children();
  const int count = static_cast<int>(items.size());
  if (count == 0 || itemSize <= 0) return;
  // The views cover `count` consecutive positions centred on the viewport, kept inside the
  // list; each view takes the one position of that window that its own differs from by a
  // multiple of `count`.
  const float centre = scroll_ + viewportLength() / 2;
  // With 5 views of 100, a viewport of 400 and scroll 250, the centre is 450 and the window starts
  // at 2. The view at 1 then moves to 6, while those at 2 to 5 stay.
  int window = static_cast<int>(std::ceil((centre - count * itemSize / 2) / itemSize - 0.5f));
  // The inner max keeps the clamp's bounds in order when there are more views than positions; the
  // surplus views fall past the end and are hidden.
  if (!endless)
    window =
        std::clamp(window, firstForward(), std::max(firstForward(), lastForward() - count + 1));
  for (int wrap = 0; wrap < count; ++wrap) {
    GameObject& item = items[wrap]->gameObject();
    const int forward = ForwardOf(RealIndexOf(item));
    const int target = window + FloorMod(forward - window, count);
    const bool shown = endless || (target >= firstForward() && target <= lastForward());
    // Views that keep their position are skipped, so plain scrolling initializes only the ones
    // that moved.
    if (target == forward && !initializeAll) continue;
    Place(item, target);
    item.SetActive(shown);
    if (shown && onInitializeItem) onInitializeItem(item, wrap, RealOf(target));
  }
}

void ScrollList::OnBeginDrag(const PointerEvent& /*event*/) {
  dragging_ = true;
  velocity_ = 0;
}

void ScrollList::OnDrag(const PointerEvent& event) {
  const Vector3 scale = transform().lossyScale();
  // Dividing by the scale turns canvas units into the list's own, with a zero scale counted as 1.
  // The horizontal sign is flipped because dragging left scrolls forward.
  const float moved = axis == ScrollAxis::Vertical ? event.delta.y / (scale.y ? scale.y : 1)
                                                   : -event.delta.x / (scale.x ? scale.x : 1);
  const float before = scroll_;
  SetScrollPosition(scroll_ + moved);
  const float dt = static_cast<float>(engine().time().unscaledDeltaTime);
  // Moves the fling speed part of the way to this step's speed: 20% at 0.02 seconds, all of it
  // from 0.1. It uses the distance really scrolled, so pushing against an end slows the fling.
  if (dt > 0) velocity_ += ((scroll_ - before) / dt - velocity_) * std::min(1.0f, dt * 10);
}

void ScrollList::OnEndDrag(const PointerEvent& /*event*/) {
  dragging_ = false;
}

void ScrollList::OnScroll(float delta) {
  velocity_ = 0;
  SetScrollPosition(scroll_ - delta * itemSize);
}

void ScrollList::Update() {
  if (dragging_ || std::abs(velocity_) < kStopSpeed) return;
  const float dt = static_cast<float>(engine().time().unscaledDeltaTime);
  const float before = scroll_;
  SetScrollPosition(scroll_ + velocity_ * dt);
  // The power of `dt` makes the decay independent of the frame rate: 1000 drops to 135 after one
  // second. A fling that no longer moves the list, as at an end, stops at once.
  velocity_ = scroll_ == before ? 0 : velocity_ * std::pow(kDeceleration, dt);
}

}  // namespace keystride
