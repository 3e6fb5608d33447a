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
// A write to IndexedDB takes several turns of the page's event loop, which a page being closed
// no longer gets: what was saved since the last write that completed is then put in local
// storage, which writes at once, and the next mount puts it back.
EM_JS(void, MountIdbFolder, (const char* path), {
  const folder = UTF8ToString(path);
  const stashPrefix = 'keystride stash ';
  const stashLimit = 256 * 1024;  // the profile and the settings; tile caches are made again
  const unsaved = new Map();      // path: the number of the rename that wrote it
  let renames = 0;
  let syncing = false;
  let again = false;
  const sync = () => {
    if (syncing) { again = true; return; }
    syncing = true;
    const upTo = renames;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) {
        console.warn('keystride: saving ' + folder + ' to IndexedDB failed: ' + error);
      } else {
        unsaved.forEach((at, file) => { if (at <= upTo) unsaved.delete(file); });
      }
      if (again) { again = false; sync(); }
    });
  };
  Module['keystrideSyncData'] = sync;
  Module['keystrideStashData'] = () => {
    for (const file of unsaved.keys()) {
      try {
        const bytes = FS.readFile(file);
        if (bytes.length > stashLimit) continue;
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000) {
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        localStorage.setItem(stashPrefix + file, text);
      } catch (error) {
        console.warn('keystride: keeping ' + file + ' for the next visit failed: ' + error);
      }
    }
  };
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    if (to === folder || to.startsWith(folder + '/')) {
      unsaved.set(to, ++renames);
      sync();
    }
  };
  const ready = () => Module['_keystride_idb_folder_ready']();
  // Files stashed by the last visit are newer than the database's; they leave local storage once
  // the database has them.
  const unstash = () => {
    const keys = [];
    try {
      for (let i = 0; i < localStorage.length; ++i) {
        const key = localStorage.key(i);
        if (key.startsWith(stashPrefix + folder + '/')) keys.push(key);
      }
      for (const key of keys) {
        const text = localStorage.getItem(key);
        FS.writeFile(key.slice(stashPrefix.length), Uint8Array.from(text, (c) => c.charCodeAt(0)));
      }
    } catch (error) {
      console.warn('keystride: restoring the files of the last visit failed: ' + error);
    }
    if (keys.length === 0) { ready(); return; }
    FS.syncfs(false, (error) => {
      if (!error) for (const key of keys) localStorage.removeItem(key);
      ready();
    });
  };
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
    unstash();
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

// Does nothing before the first Mount, when no sync function has been published.
EM_JS(void, SyncIdbFolder, (), {
  if (Module['keystrideSyncData']) Module['keystrideSyncData']();
});

EM_JS(void, StashIdbFolder, (), {
  if (Module['keystrideStashData']) Module['keystrideStashData']();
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

void IdbFolder::SyncBeforeLeaving() {
  SyncIdbFolder();
  StashIdbFolder();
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
