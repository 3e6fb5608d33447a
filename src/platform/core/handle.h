#pragma once

#include <type_traits>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace keystride {

// A reference to a scene, game object or component that may be destroyed while it is held:
// `Get()` reads null once the target is gone or marked for destruction, instead of dangling.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target)  // NOLINT: as easy to hand over as the pointer it replaces
      : engine_(target ? &target->engine() : nullptr), id_(target ? target->id() : ObjectID{}) {}

  T* Get() const {
    if (!engine_) return nullptr;
    void* found = engine_->objects().Find(id_);
    if (!found) return nullptr;
    if constexpr (std::is_same_v<T, Scene>) {
      return static_cast<T*>(found);
    } else if constexpr (std::is_same_v<T, GameObject>) {
      auto* object = static_cast<GameObject*>(found);
      return object->destroyPending() ? nullptr : object;
    } else {
      auto* component = static_cast<Component*>(found);
      return component->destroyPending() ? nullptr : static_cast<T*>(component);
    }
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  bool operator==(const Handle& other) const { return id_ == other.id_; }

 private:
  Engine* engine_ = nullptr;
  ObjectID id_;
};

}  // namespace keystride
