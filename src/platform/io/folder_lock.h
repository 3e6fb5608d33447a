#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace keystride {

// One program at a time on a data folder: an exclusive flock on a lock file in the folder, held
// for the life of the object (and let go by the system when the process ends, however it ends).
class FolderLock {
 public:
  static constexpr const char* kFileName = "keystride.lock";

  enum class Outcome {
    Held,    // this process holds the folder
    Busy,    // another process holds it
    Failed,  // the folder or its lock file cannot be made (`error` says why)
  };

  // Makes the folder when it is missing. Never waits for the other holder.
  static Outcome Take(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock,
                      std::string& error);
  // The one line a second program prints when the folder is taken.
  static std::string BusyMessage(const std::string& program, const std::filesystem::path& folder);

  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  explicit FolderLock(int descriptor) : descriptor_(descriptor) {}

  int descriptor_;
};

}  // namespace keystride
