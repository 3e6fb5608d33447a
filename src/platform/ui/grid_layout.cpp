/*
 * Positions the active children row by row in a grid centred on the parent, changing x and y but
 * leaving z alone.
 */
#include "platform/ui/grid_layout.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"

namespace keystride {

void GridLayout::Rebuild() {
  std::vector<Transform*> shown;
  for (Transform* child : transform().children()) {
    if (child->gameObject().activeSelf()) shown.push_back(child);
  }
  const int count = static_cast<int>(shown.size());
  // At least 1, so an empty grid does not divide by zero.
  const int perRow = std::max(1, std::min(columns, count));
  // Rounds up: 7 children in rows of 3 give (7 + 2) / 3 = 3 rows.
  const int rows = (count + perRow - 1) / perRow;
  const Vector2 step{cellSize.x + spacing.x, cellSize.y + spacing.y};
  const float width = static_cast<float>(perRow) * step.x - spacing.x;
  const float height = static_cast<float>(rows) * step.y - spacing.y;
  for (int i = 0; i < count; ++i) {
    Vector3& p = shown[static_cast<size_t>(i)]->localPosition;
    p.x = -width / 2 + cellSize.x / 2 + static_cast<float>(i % perRow) * step.x;
    p.y = height / 2 - cellSize.y / 2 - static_cast<float>(i / perRow) * step.y;
  }
}

}  // namespace keystride
