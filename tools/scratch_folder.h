#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace keystride::tool {

// A writable folder of the tool's own for an engine it runs, so the player's data is neither
// read nor written; removed when the tool is done with it.
struct ScratchFolder {
  ScratchFolder() {
    std::random_device device;
    path = std::filesystem::temp_directory_path() /
           ("keystride-tool-" + std::to_string(device()) + std::to_string(device()));
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path path;
};

}  // namespace keystride::tool
