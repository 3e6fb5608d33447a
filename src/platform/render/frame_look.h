#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/rect.h"
#include "platform/render/draw_list.h"

namespace keystride {

// What a frame shows, graphic by graphic, in a form cheap to compare: a hash of each graphic's
// look and the pixels its painting may touch. A frame whose look equals the one on screen would
// paint the same pixels, so it need not be drawn; one that differs in a few graphics need only
// be drawn where those were and are. Positions count to the nearest pixel, so that a movement
// too small to see draws nothing.
class FrameLook {
 public:
  void Build(const DrawList& list, const Rect& viewport);
  // The pixels where this frame differs from `before`, within the viewport; empty when the two
  // look the same. Graphics that came, went or changed places in the drawing order make it the
  // whole viewport.
  Rect ChangedSince(const FrameLook& before) const;

 private:
  struct Item {
    const Graphic* graphic = nullptr;
    uint64_t look = 0;
    Rect bounds;
  };
  void AddItems(const std::vector<DrawItem>& items, const PaintState& state);

  Rect viewport_;
  uint64_t backdrop_ = 0;  // the cameras' clears
  std::vector<Item> items_;
};

}  // namespace keystride
