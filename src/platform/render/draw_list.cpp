/*
 * Turns the scenes' object trees into ordered drawing passes. A depth-first walk puts each graphic
 * into the world list or its nearest canvas's layer, with the fade, clip and input flags gathered
 * on the way down. Cameras are then ordered by depth, world items and canvases by `sortingOrder`,
 * and each canvas joins its camera's pass or the overlays. The lists point at live components and
 * into `layers_`, so they hold only until the next Build or until those components go.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_group.h"
#include "platform/render/rect_mask.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_rect.h"

namespace keystride {
namespace {

enum class Role { None, Canvas, Group, Camera, Mask, Graphic };

// What a component is to the drawing, found once per type: a dynamic_cast compares type names
// as strings, too slow for every component of every frame.
Role RoleOf(Component& component) {
  thread_local std::unordered_map<const std::type_info*, Role> roles;
  // Types that play no part are stored as None too, so their failed casts are not repeated. The
  // key is the exact type, so a subclass gets its own entry.
  auto [it, added] = roles.try_emplace(&typeid(component), Role::None);
  if (added) {
    if (dynamic_cast<Canvas*>(&component)) {
      it->second = Role::Canvas;
    } else if (dynamic_cast<CanvasGroup*>(&component)) {
      it->second = Role::Group;
    } else if (dynamic_cast<Camera*>(&component)) {
      it->second = Role::Camera;
    } else if (dynamic_cast<RectMask*>(&component)) {
      it->second = Role::Mask;
    } else if (dynamic_cast<Graphic*>(&component)) {
      it->second = Role::Graphic;
    }
  }
  return it->second;
}

}  // namespace

void DrawList::Build(Engine& engine, const Renderer& renderer) {
  viewport_ = renderer.viewport();
  layers_.clear();
  cameras_.clear();
  world_.clear();
  passes_.clear();
  overlays_.clear();
  for (const auto& scene : engine.scenes()) {
    for (const auto& object : scene->objects()) {
      // Only roots start a walk, since Visit reaches the children itself; starting at every object
      // would list children twice.
      if (object->transform().parent() == nullptr) Visit(*object, {});
    }
  }

  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Stable, so graphics with equal `sortingOrder` keep the order of the walk, parents before
  // children. Items inside a canvas are not sorted and keep that order too.
  std::stable_sort(world_.begin(), world_.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.graphic->sortingOrder < b.graphic->sortingOrder;
  });
  std::vector<const CanvasLayer*> canvases;
  for (const CanvasLayer& layer : layers_) canvases.push_back(&layer);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const CanvasLayer* a, const CanvasLayer* b) {
                     return a->canvas->sortingOrder < b->canvas->sortingOrder;
                   });

  for (Camera* camera : cameras_) {
    CameraPass& pass = passes_.emplace_back();
    pass.camera = camera;
    pass.state.scale = camera->PixelsPerUnit();
    Vector3 eye = camera->transform().position();
    // The eye's x is subtracted and its y added, because pixel y runs down while world y runs up.
    // With a 1080 by 1920 viewport at 0,0, scale 0.5 and the eye at (100, 50), the origin is (490,
    // 985).
    pass.state.origin = {viewport_.x + viewport_.width / 2 - eye.x * pass.state.scale,
                         viewport_.y + viewport_.height / 2 + eye.y * pass.state.scale};
    for (const DrawItem& item : world_) {
      // The layer is a bit number, so it must lie in 0 to 31: layer 3 tests mask bit 8. An item
      // can enter several cameras' passes.
      if (camera->cullingMask & (1u << item.graphic->gameObject().layer))
        pass.world.push_back(item);
    }
  }
  for (const CanvasLayer* layer : canvases) {
    // A canvas without a camera matches no pass and becomes an overlay, as does one whose camera
    // was disabled or inactive and so was never collected.
    auto pass = std::find_if(passes_.begin(), passes_.end(), [&](const CameraPass& p) {
      return layer->canvas->camera == p.camera;
    });
    if (pass != passes_.end()) {
      pass->canvases.push_back(layer);
    } else {
      overlays_.push_back(layer);
    }
  }
}

std::vector<const CanvasLayer*> DrawList::CanvasesInOrder() const {
  std::vector<const CanvasLayer*> order;
  for (const CameraPass& pass : passes_)
    order.insert(order.end(), pass.canvases.begin(), pass.canvases.end());
  order.insert(order.end(), overlays_.begin(), overlays_.end());
  return order;
}

PaintState DrawList::CanvasState(Vector2 canvasOrigin) const {
  PaintState state;
  state.scale = Canvas::ScaleFor({viewport_.width, viewport_.height});
  state.origin = {viewport_.x + viewport_.width / 2 - canvasOrigin.x * state.scale,
                  viewport_.y + viewport_.height / 2 + canvasOrigin.y * state.scale};
  return state;
}

// The context is passed by value, so what an object adds reaches its children but not its
// siblings. An inactive object ends the walk for its whole subtree, whereas a disabled component
// is merely skipped.
void DrawList::Visit(GameObject& object, Context context) {
  if (!object.activeSelf() || object.destroyPending()) return;
  const auto& components = object.components();
  bool hasGraphics = false;
  bool masked = false;
  for (const auto& owned : components) {
    Component* component = owned.get();
    if (!component->enabled()) continue;
    switch (RoleOf(*component)) {
      case Role::Canvas: {
        // A nested canvas keeps the outermost canvas's origin, so both map to pixels alike and its
        // content stays in place relative to the outer one.
        if (!context.layer) context.canvasOrigin = object.transform().position().xy();
        // The walk keeps this address while nested canvases append further layers, so `layers_`
        // must not move its elements as it grows.
        CanvasLayer& layer = layers_.emplace_back();
        layer.canvas = static_cast<Canvas*>(component);
        layer.state = CanvasState(context.canvasOrigin);
        context.layer = &layer;
        break;
      }
      case Role::Group: {
        const auto* group = static_cast<CanvasGroup*>(component);
        context.alpha *= group->alpha;
        // Remembers only the outermost group that fades. With 0.5 around 0.4, items below both get
        // alpha 0.2, but their fading group is the outer one and `groupAlpha` is 0.5.
        if (!context.fadingGroup && group->alpha < 1) {
          context.fadingGroup = group;
          context.groupAlpha = context.alpha;
        }
        context.interactable = context.interactable && group->interactable;
        context.blocksRaycasts = context.blocksRaycasts && group->blocksRaycasts;
        break;
      }
      case Role::Camera:
        cameras_.push_back(static_cast<Camera*>(component));
        break;
      case Role::Mask:
        masked = true;
        break;
      case Role::Graphic:
        hasGraphics = true;
        break;
      case Role::None:
        break;
    }
  }
  // A second pass, because a canvas or group may come after a graphic in the component list and
  // must still apply to it.
  for (const auto& owned : components) {
    if (!hasGraphics) break;
    Component* component = owned.get();
    if (!component->enabled() || RoleOf(*component) != Role::Graphic) continue;
    DrawItem item{static_cast<Graphic*>(component),
                  context.alpha,
                  context.clip,
                  context.interactable,
                  context.blocksRaycasts,
                  context.fadingGroup,
                  context.groupAlpha};
    if (context.layer) {
      context.layer->items.push_back(item);
    } else {
      world_.push_back(item);
    }
  }
  // Set after the object's own graphics are listed, so a mask clips its children but not itself.
  // Nested masks narrow the clip to their overlap; a mask outside a canvas or without a UIRect has
  // no effect.
  if (context.layer && masked) {
    auto* rect = object.GetComponent<UIRect>();
    if (rect) {
      Rect px = context.layer->state.ToPixels(rect->WorldRect());
      context.clip = context.clip ? context.clip->Intersect(px) : px;
    }
  }
  for (Transform* child : object.transform().children()) Visit(child->gameObject(), context);
}

}  // namespace keystride
