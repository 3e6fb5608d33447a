#pragma once

#include "platform/core/component.h"

namespace keystride {

class Engine;
class GameObject;
class Transform;

// Keeps an object of a screen-filling canvas against the screen's top or bottom edge, or
// stretched between both, on a screen taller than the reference canvas: the height a tall
// phone adds goes between the edges rather than into bands. The object is laid out for the
// reference canvas; the anchor moves it (or grows its rect) by the extra height, and follows
// the screen when it changes.
class CanvasAnchor : public Component {
 public:
  enum class Edge { Top, Bottom, Stretch };

  explicit CanvasAnchor(Edge edge) : edge_(edge) {}

  // Anchors the object to the edge and lays it out for the screen at once; an object has one
  // anchor.
  static CanvasAnchor& Pin(GameObject& object, Edge edge);
  // An empty group at the parent's centre, anchored to the top or bottom edge: what is built in
  // it keeps its reference layout and moves with the edge.
  static Transform& AddGroup(Transform& parent, Edge edge);
  // How much taller than the reference canvas the screen's canvas is, in canvas units.
  static float ExtraHeight(Engine& engine);

  Edge edge() const { return edge_; }

 protected:
  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();

  Edge edge_;
  float applied_ = 0;  // the extra height the object is laid out for
};

}  // namespace keystride
