#pragma once

#include "platform/core/object_registry.h"

namespace keystride {

class Engine;
class GameObject;
class Transform;

// Behaviour attached to a GameObject. The engine calls the hooks in this order:
//   Awake       once, when the component is added to an active object, or when its object first
//               becomes active in the hierarchy;
//   OnEnable    after Awake and whenever the component becomes enabled and active again;
//   Start       once, at the start of the first frame's update phase in which it is enabled and
//               active (a component added during a frame starts in the next one);
//   Update      every frame while enabled and active, in the order components were added;
//   OnDisable   when it stops being enabled and active, and before OnDestroy;
//   OnDestroy   at the end of the frame in which it, or its object, was destroyed;
//   OnApplicationPause(bool)  when the application goes to the background (true) or returns;
//   OnApplicationQuit  when the game ends, before the pause that saves: the last word of what
//               is under way.
class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  ObjectID id() const { return id_; }
  // Destroy() was called on it or its object; it goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Engine;

  void CallAwake();
  void CallEnableChange(bool nowActive);

  GameObject* gameObject_ = nullptr;
  ObjectID id_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run without a matching OnDisable
  bool destroyPending_ = false;
};

}  // namespace keystride
