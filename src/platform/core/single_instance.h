#pragma once

#include <typeindex>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace keystride {

// Base of the managers that exist once. `Instance()` returns the registered instance, else one
// found in the loaded scenes, else a new one on a new object of the persistent scene named
// `T::kObjectName`. Everything is resolved through the current engine. `Base` is Component, or a
// component kind of a higher room (Behaviour, to run tasks).
template <class T, class Base = Component>
class SingleInstance : public Base {
 public:
  static T& Instance() {
    Engine& engine = Engine::Current();
    if (Component* known = engine.FindInstance(typeid(T))) return static_cast<T&>(*known);
    T* found = engine.FindObjectOfType<T>();
    if (!found) {
      GameObject& object = engine.CreateGameObjectIn(engine.persistentScene(), T::kObjectName);
      found = &object.AddComponent<T>();
    }
    engine.RegisterInstance(typeid(T), found);
    return *found;
  }
  static bool HasInstance() {
    Engine* engine = Engine::CurrentOrNull();
    return engine && engine->FindInstance(typeid(T)) != nullptr;
  }
};

}  // namespace keystride
