/*
 * Holds a list of objects under a name and a registry id. Engine and GameObject are friends and
 * can change the list; other code gets it as const.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/object_registry.h"

namespace keystride {

class Engine;
class GameObject;

// Owns its objects. The engine's persistent scene holds what outlives scene changes.
class Scene {
 public:
  Scene(Engine& engine, std::string name);
  // The registry stores this scene's address under its id, so a copy could not share that id.
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  Engine& engine() const { return engine_; }
  ObjectID id() const { return id_; }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  GameObject* Find(const std::string& name) const;

 private:
  friend class Engine;
  friend class GameObject;

  Engine& engine_;
  ObjectID id_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace keystride
