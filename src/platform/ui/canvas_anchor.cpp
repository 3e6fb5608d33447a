#include "platform/ui/canvas_anchor.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/canvas.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/ui_builder.h"

namespace keystride {

CanvasAnchor& CanvasAnchor::Pin(GameObject& object, Edge edge) {
  CanvasAnchor& anchor = object.AddComponent<CanvasAnchor>(edge);
  anchor.Apply();  // an inactive object too
  return anchor;
}

Transform& CanvasAnchor::AddGroup(Transform& parent, Edge edge) {
  GameObject& group = UIBuilder::Node(parent, edge == Edge::Bottom ? "Bottom" : "Top", {0, 0},
                                      Canvas::kReferenceSize);
  Pin(group, edge);
  return group.transform();
}

float CanvasAnchor::ExtraHeight(Engine& engine) {
  const Vector2 canvas = Canvas::SizeOn(engine.Service<Renderer>().screenSize());
  return canvas.y - Canvas::kReferenceSize.y;
}

// Moved by the change only, so that a tween or a layout that places the object meanwhile keeps
// what it did.
void CanvasAnchor::Apply() {
  const float extra = ExtraHeight(engine());
  const float change = extra - applied_;
  if (change == 0) return;
  applied_ = extra;
  switch (edge_) {
    case Edge::Top:
      transform().localPosition.y += change / 2;
      break;
    case Edge::Bottom:
      transform().localPosition.y -= change / 2;
      break;
    case Edge::Stretch:
      UIRect::Of(gameObject()).size.y += change;
      // A list lays its rows out for its height.
      if (auto* list = gameObject().GetComponent<ScrollList>()) {
        list->SetScrollPosition(list->scrollPosition());
      }
      break;
  }
}

}  // namespace keystride
