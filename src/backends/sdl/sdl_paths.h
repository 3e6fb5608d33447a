#pragma once

#include <filesystem>
#include <string>

namespace keystride {

// Where a desktop build keeps its files, as SDL finds them.
class SdlPaths {
 public:
  // The user's data folder for the application ($XDG_DATA_HOME/<name>, else
  // ~/.local/share/<name>); empty when there is none.
  static std::filesystem::path DataDir(const std::string& applicationName);
  // A "resources" folder next to the executable or in a folder above it; empty when none.
  static std::filesystem::path ResourcesDir();
};

}  // namespace keystride
