/*
 * A named node of the scene graph that owns its transform and components and finds components by
 * type. Adding one passes through Attach, which registers it with the engine and, on an active
 * object, runs its first hooks before returning. Engine, Scene and Transform are friends because
 * they maintain the ownership, scene and activity state kept here.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace keystride {

class Engine;
class Scene;

class GameObject {
 public:
  GameObject(Engine& engine, Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Engine& engine() const { return engine_; }
  ObjectID id() const { return id_; }
  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  // Kept up to date on every SetActive and re-parenting, since every component asks each frame.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyPending() const { return destroyPending_; }

  int layer = 0;

  // On an active object Awake and OnEnable have already run when this returns, so values they need
  // must go through the constructor arguments.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  // Matches base classes too and returns the first hit in the order added, or null. Components
  // waiting for destruction are still found.
  template <class T>
  T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
  }

  // Searches depth first, this object before its children, and includes inactive ones.
  template <class T>
  T* GetComponentInChildren() const {
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.children()) {
      if (T* found = child->gameObject().GetComponentInChildren<T>()) return found;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;

  void Attach(std::unique_ptr<Component> component);
  // Runs Awake/OnEnable or OnDisable on this object and its children after an activity change.
  void PropagateActivity(bool nowActive);
  // Recomputes the cached activity of this object and everything under it.
  void RefreshActivity();

  Engine& engine_;
  ObjectID id_;
  // A pointer because DontDestroyOnLoad moves the object to another scene.
  Scene* scene_;
  std::string name_;
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  // Declared last and so destroyed first, while the transform and name still exist.
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace keystride
