#include "platform/core/scene.h"

#include "platform/core/game_object.h"

namespace keystride {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() = default;

GameObject* Scene::Find(const std::string& name) const {
  for (const auto& object : objects_) {
    if (object->name() == name && !object->destroyPending()) return object.get();
  }
  return nullptr;
}

}  // namespace keystride
