#include "backends/web/idb_folder.h"

#include <emscripten.h>

#include <string>
#include <utility>

namespace keystride {
namespace {

// What a mount waits for: the page's hold on the folder, then the folder's files.
struct PendingMount {
  std::string path;
  std::function<void()> ready;
  std::function<void()> busy;
};

PendingMount& Pending() {
  static PendingMount pending;
  return pending;
}

// clang-format off
EM_JS(void, MountIdbFolder, (const char* path), {
  const folder = UTF8ToString(path);
  let syncing = false;
  let again = false;
  const sync = () => {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn('keystride: saving ' + folder + ' to IndexedDB failed: ' + error);
      if (again) { again = false; sync(); }
    });
  };
  Module['keystrideSyncData'] = sync;
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    if (to === folder || to.startsWith(folder + '/')) sync();
  };
  const ready = () => Module['_keystride_idb_folder_ready']();
  try {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
  } catch (error) {
    console.warn('keystride: IndexedDB unavailable, data kept for this visit only: ' + error);
    setTimeout(ready, 0);
    return;
  }
  FS.syncfs(true, (error) => {
    if (error) console.warn('keystride: loading ' + folder + ' from IndexedDB failed: ' + error);
    ready();
  });
});

// One page at a time on the folder: a Web Lock held for the page's whole life, as the desktop
// game holds a lock file. Without the Web Locks API the folder is taken at once.
EM_JS(void, LockIdbFolder, (const char* path), {
  const name = 'keystride ' + UTF8ToString(path);
  if (!navigator.locks) { Module['_keystride_idb_folder_locked'](); return; }
  navigator.locks.request(name, { ifAvailable: true }, (lock) => {
    if (!lock) { Module['_keystride_idb_folder_busy'](); return; }
    Module['_keystride_idb_folder_locked']();
    return new Promise(() => {});
  });
});

EM_JS(void, SyncIdbFolder, (), {
  if (Module['keystrideSyncData']) Module['keystrideSyncData']();
});
// clang-format on

}  // namespace

void IdbFolder::Mount(const std::string& path, std::function<void()> ready,
                      std::function<void()> busy) {
  Pending() = {path, std::move(ready), std::move(busy)};
  LockIdbFolder(path.c_str());
}

void IdbFolder::Sync() {
  SyncIdbFolder();
}

}  // namespace keystride

extern "C" EMSCRIPTEN_KEEPALIVE void keystride_idb_folder_locked() {
  keystride::MountIdbFolder(keystride::Pending().path.c_str());
}

extern "C" EMSCRIPTEN_KEEPALIVE void keystride_idb_folder_busy() {
  auto busy = std::exchange(keystride::Pending().busy, {});
  if (busy) busy();
}

extern "C" EMSCRIPTEN_KEEPALIVE void keystride_idb_folder_ready() {
  auto ready = std::exchange(keystride::Pending().ready, {});
  if (ready) ready();
}
