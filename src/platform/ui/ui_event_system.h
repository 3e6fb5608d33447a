#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/input/touch.h"
#include "platform/ui/pointer_handler.h"

namespace keystride {

class DrawList;
class GameObject;
class Graphic;
class ScreenCover;

// Routes this frame's touches to the widgets under canvases, in the Input phase right after the
// input service (it asks for the input service when made, so that one runs first). The topmost
// raycast target under a finger takes the press; a handler that wants drags takes over when the
// finger moves; the mouse wheel goes to the draggable handler under the pointer.
class UIEventSystem : public EngineService {
 public:
  explicit UIEventSystem(Engine& engine);

  // The handler that takes typed text, if any. A press anywhere else takes the focus away.
  PointerHandler* focus() const { return focus_; }
  void SetFocus(PointerHandler* handler);
  // The handler that would take a press at a screen position.
  PointerHandler* HandlerAt(Vector2 screen);
  // A widget took this finger's press and keeps it until the finger lifts.
  bool Captures(int fingerId) const;
  // Drops every reference to a handler that is going away.
  void Forget(PointerHandler& handler);
  // Whether an active screen cover lies over the object: one on a canvas above the object's own
  // canvas, or any cover for an object outside canvases (the world).
  bool IsCovered(const GameObject& object) const;
  // A cover that became active; it is forgotten once inactive or gone.
  void AddCover(ScreenCover& cover);

  void OnFrame(FramePhase phase) override;

 private:
  struct Pointer {
    int fingerId = 0;
    PointerHandler* pressed = nullptr;
    PointerHandler* dragging = nullptr;
    PointerHandler* dragCandidate = nullptr;
    Vector2 start;
    Vector2 last;
    float unitsPerPixel = 1;
  };
  struct Hit {
    Graphic* graphic = nullptr;
    bool interactable = true;
    float unitsPerPixel = 1;
  };
  Hit HitAt(const DrawList& list, Vector2 screen) const;
  static PointerHandler* HandlerFor(Graphic* graphic, bool wantsDrag);
  static bool Usable(const PointerHandler* handler);
  void Began(const DrawList& list, const Touch& touch);
  void Moved(Pointer& pointer, const Touch& touch);
  void Ended(const DrawList& list, Pointer& pointer, const Touch& touch, bool canceled);
  PointerEvent EventOf(const Pointer& pointer, const Touch& touch) const;

  Engine& engine_;
  std::vector<Pointer> pointers_;
  mutable std::vector<Handle<ScreenCover>> covers_;
  PointerHandler* focus_ = nullptr;
};

}  // namespace keystride
