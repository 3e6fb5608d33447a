#pragma once

#include <string>

namespace keystride {

// The build record of the running game: its name and the version the build was made from.
class BuildManager {
 public:
  static constexpr const char* GAME_NAME = "Keystride";

  static std::string GetGameName();
  static std::string GetVersion();
};

}  // namespace keystride
