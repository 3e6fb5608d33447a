/*
 * Adds up the lengths of the active children and their gaps, then walks from minus half that
 * total, writing one coordinate of each child's local position.
 */
#include "platform/ui/row_layout.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/ui_rect.h"

namespace keystride {

void RowLayout::Rebuild() {
  std::vector<Transform*> shown;
  for (Transform* child : transform().children()) {
    if (child->gameObject().activeSelf()) shown.push_back(child);
  }
  const bool horizontal = axis == LayoutAxis::Horizontal;
  std::vector<float> lengths;
  float total = 0;
  for (Transform* child : shown) {
    const UIRect* rect = child->gameObject().GetComponent<UIRect>();
    float length = rect ? (horizontal ? rect->size.x : rect->size.y) : 0;
    lengths.push_back(length);
    total += length;
  }
  // The subtraction is unsigned, so an empty row must skip it.
  if (!shown.empty()) total += spacing * static_cast<float>(shown.size() - 1);
  float at = -total / 2;  // from the left, or from the top going down
  for (size_t i = 0; i < shown.size(); ++i) {
    const UIRect* rect = shown[i]->gameObject().GetComponent<UIRect>();
    Vector2 pivot = rect ? rect->pivot : Vector2{0.5f, 0.5f};
    Vector3& p = shown[i]->localPosition;
    // Two 100-wide children with spacing 20 total 220; with centred pivots they land at -60 and
    // 60.
    if (horizontal) {
      p.x = at + lengths[i] * pivot.x;
    } else {
      // Y grows upwards while `at` runs down, and the pivot counts from the bottom.
      p.y = -(at + lengths[i] * (1 - pivot.y));
    }
    at += lengths[i] + spacing;
  }
}

}  // namespace keystride
