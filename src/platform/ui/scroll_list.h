#pragma once

#include <functional>

#include "platform/ui/pointer_handler.h"

namespace keystride {

class GameObject;
class Transform;

enum class ScrollAxis { Vertical, Horizontal };

// A scrolling list of equal positions, `itemSize` apart, that reuses a fixed set of item views
// (the children of its content object). The list object's UIRect is the viewport (add a
// RectMask to clip it). Positions are numbered by real index: downward from the top as 0, -1,
// -2, ... in a vertical list, rightward as 0, 1, 2, ... in a horizontal one; the list holds the
// positions `minIndex` to `maxIndex` (both included) unless it is endless. The item views keep
// their order (the wrap index) and cover consecutive positions around the viewport; whenever a
// view moves to a new position `onInitializeItem` runs for it with its wrap and real index.
// Views beyond the last position are hidden.
class ScrollList : public PointerHandler {
 public:
  using InitializeItem = std::function<void(GameObject& item, int wrapIndex, int realIndex)>;

  // The parent of the item views, made with the list.
  Transform& content();
  void AddItem(GameObject& item);
  // Puts the views on the first positions, scrolls to the start and initialises every view.
  void ResetPositions();
  // Initialises every shown view again at its position.
  void RefreshItems();
  // Scrolls so that the position is at the leading (top or left) edge, as far as the list goes.
  void ScrollTo(int realIndex);
  float scrollPosition() const { return scroll_; }
  void SetScrollPosition(float position);
  // 0 at the start of the list, 1 at its end.
  float normalizedPosition() const;
  void SetNormalizedPosition(float position);
  int RealIndexOf(const GameObject& item) const;

  bool WantsDrag() const override { return true; }
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void OnScroll(float delta) override;

  ScrollAxis axis = ScrollAxis::Vertical;
  float itemSize = 100;
  int minIndex = 0;
  int maxIndex = 0;
  bool endless = false;
  InitializeItem onInitializeItem;

 protected:
  void Update() override;

 private:
  // Positions counted in the scrolling direction: q = -realIndex when vertical.
  int ForwardOf(int realIndex) const {
    return axis == ScrollAxis::Vertical ? -realIndex : realIndex;
  }
  int RealOf(int forward) const { return ForwardOf(forward); }
  int firstForward() const;
  int lastForward() const;
  float viewportLength() const;
  float MinScroll() const;
  float MaxScroll() const;
  void Apply(bool initializeAll = false);
  void Place(GameObject& item, int forward);
  void Wrap(bool initializeAll);

  GameObject* content_ = nullptr;
  float scroll_ = 0;
  float velocity_ = 0;
  bool dragging_ = false;
};

}  // namespace keystride
