/*
 * Holds a folder for one process through an exclusive `flock` on a file inside it. `Take` makes
 * the folder, opens the file and tries the lock without waiting; the resulting object owns the
 * descriptor, and destroying it lets the folder go.
 */
#include "platform/io/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace keystride {

FolderLock::Outcome FolderLock::Take(const std::filesystem::path& folder,
                                     std::unique_ptr<FolderLock>& lock, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = ec.message();
    return Outcome::Failed;
  }
  const std::string path = (folder / kFileName).string();
  // Close-on-exec keeps the descriptor out of programs this process starts, which could otherwise
  // keep the lock held after this object is gone.
  int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A folder that cannot be written can still be held through a lock file already in it.
  if (descriptor < 0) descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    error = std::strerror(errno);
    return Outcome::Failed;
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    // `close` may change `errno`, so the reason is saved first.
    const int reason = errno;
    ::close(descriptor);
    if (reason == EWOULDBLOCK) return Outcome::Busy;
    error = std::strerror(reason);
    return Outcome::Failed;
  }
  lock.reset(new FolderLock(descriptor));
  return Outcome::Held;
}

std::string FolderLock::BusyMessage(const std::string& program,
                                    const std::filesystem::path& folder) {
  return program + ": another Keystride is using " + folder.string();
}

FolderLock::~FolderLock() {
  ::close(descriptor_);
}

}  // namespace keystride
