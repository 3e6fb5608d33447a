#pragma once

#include <array>
#include <string>

#include "screens/scenes.h"

namespace keystride {

// The names scenes are loaded and logged by.
class SceneNames {
 public:
  static constexpr const char* INVALID_SCENE = "InvalidScene";
  static const std::array<const char*, static_cast<int>(Scenes::END)> ScenesNameArray;

  // The table's entry for 1 to 29, else INVALID_SCENE (also for the manager's own scene, 0).
  static std::string GetSceneName(Scenes scene);
  // The scene of a name, or END for none.
  static Scenes FromName(const std::string& name);
};

}  // namespace keystride
