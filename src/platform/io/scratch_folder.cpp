/*
 * Makes a randomly named temporary folder on construction and deletes the whole tree on
 * destruction.
 */
#include "platform/io/scratch_folder.h"

#include <random>
#include <string>

namespace keystride {

ScratchFolder::ScratchFolder(std::string_view prefix) {
  std::random_device device;
  path_ = std::filesystem::temp_directory_path() /
          (std::string(prefix) + std::to_string(device()) + std::to_string(device()));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // With an error code, a failed removal is ignored instead of throwing from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace keystride
