/*
 * Mounts an IndexedDB-backed folder in emscripten's in-memory file system and writes changes back.
 * Mount parks the ready callback in a function-local static; the script loads the saved files and
 * then calls the exported C function, which runs it. The script also wraps FS.rename to trigger a
 * sync, and publishes its sync function on Module for Sync to use.
 */
#include "backends/web/idb_folder.h"

#include <emscripten.h>

#include <utility>

namespace keystride {
namespace {

std::function<void()>& ReadyCallback() {
  static std::function<void()> ready;
  return ready;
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

// Does nothing before the first Mount, when no sync function has been published.
EM_JS(void, SyncIdbFolder, (), {
  if (Module['keystrideSyncData']) Module['keystrideSyncData']();
});
// clang-format on

}  // namespace

void IdbFolder::Mount(const std::string& path, std::function<void()> ready) {
  ReadyCallback() = std::move(ready);
  MountIdbFolder(path.c_str());
}

void IdbFolder::Sync() {
  SyncIdbFolder();
}

}  // namespace keystride

extern "C" EMSCRIPTEN_KEEPALIVE void keystride_idb_folder_ready() {
  // Taking the callback out before calling it makes it run once, and lets it call Mount again
  // without losing the new callback.
  auto ready = std::exchange(keystride::ReadyCallback(), {});
  if (ready) ready();
}
