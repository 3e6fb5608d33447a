#pragma once

#include <filesystem>
#include <string_view>

namespace keystride {

// A fresh folder of its own under the system's temporary folder, removed with its contents when
// it goes: the writable folder of a tool's, a test's or a benchmark's engine, so the player's
// data is neither read nor written.
class ScratchFolder {
 public:
  // The folder's name is `prefix` followed by random digits.
  explicit ScratchFolder(std::string_view prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace keystride
