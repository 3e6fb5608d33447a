/*
 * Registers the scene under an id for its lifetime and looks up its objects by name with a linear
 * search.
 */
#include "platform/core/scene.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace keystride {

Scene::Scene(Engine& engine, std::string name)
    : engine_(engine), id_(engine.objects().Add(this)), name_(std::move(name)) {}

Scene::~Scene() {
  objects_.clear();  // while the scene's id still names it
  engine_.objects().Remove(id_);
}

GameObject* Scene::Find(const std::string& name) const {
  for (const auto& object : objects_) {
    // An object waiting for destruction no longer counts, so a live one with the same name is
    // found instead.
    if (object->name() == name && !object->destroyPending()) return object.get();
  }
  return nullptr;
}

}  // namespace keystride
