#pragma once

#include <functional>
#include <string>

namespace keystride {

// The player's data folder kept in the browser's IndexedDB. The page's files live in memory;
// a mounted folder is loaded from the database once, and written back after every file that is
// renamed into it (every save is a rename over the old file) and when the page is hidden or
// closed, so a closed tab loses nothing that was saved.
class IdbFolder {
 public:
  // Takes the folder for this page and mounts `path`, then calls `ready` once its saved files
  // are back (at once when IndexedDB is not available, with the folder then kept for this visit
  // only). While another tab of the same site holds the folder nothing is mounted and `busy` is
  // called instead.
  static void Mount(const std::string& path, std::function<void()> ready,
                    std::function<void()> busy);
  // Writes the folder back now; a write already under way is followed by one more.
  static void Sync();
  // As Sync, for a page that is being closed and may not live to finish the write: the files it
  // has not written yet are also kept where they are written at once, for the next mount.
  static void SyncBeforeLeaving();
};

}  // namespace keystride
