#include "backends/web/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>

#include "backends/web/idb_folder.h"
#include "platform/core/log.h"

namespace keystride {
namespace {

// clang-format off
EM_JS(char*, PageFolderUrl, (), {
  return stringToNewUTF8(new URL('.', location.href).href);
});
EM_JS(char*, PageQueryParameter, (const char* name), {
  return stringToNewUTF8(new URLSearchParams(location.search).get(UTF8ToString(name)) || "");
});
// Browsers let audio start only from a gesture that activates the page, and a touch does so at
// its end: resuming at touchstart, as SDL does, leaves a phone silent after the first tap.
EM_JS(void, ResumeAudioOnGestures, (), {
  const resume = () => {
    const context = Module["SDL2"] && Module["SDL2"].audioContext;
    if (context && context.state === "suspended") context.resume();
  };
  for (const type of ["touchend", "pointerup", "mousedown", "keydown"]) {
    document.addEventListener(type, resume, true);
  }
});
EM_JS(int, OpenInNewTab, (const char* url), {
  return window.open(UTF8ToString(url), "_blank", "noopener") ? 1 : 0;
});
EM_JS(void, ShowPageMessage, (const char* text), {
  const box = document.createElement('div');
  box.setAttribute('role', 'alertdialog');
  box.textContent = UTF8ToString(text);
  box.style.cssText = 'position:fixed;left:50%;top:50%;transform:translate(-50%,-50%);' +
      'max-width:80vw;padding:1.5em 2em;border-radius:16px;background:#fff;color:#222;' +
      'font:1.2em sans-serif;text-align:center;box-shadow:0 8px 32px rgba(0,0,0,.4)';
  document.body.appendChild(box);
});
// Closing or leaving the page, even one that is still in front; `persisted`: into the browser's
// back-forward cache, from which it may come back.
EM_JS(void, WatchPageHide, (), {
  addEventListener('pagehide', (event) => Module['_keystride_page_left'](event.persisted ? 1 : 0));
});
EM_JS(void, WatchOnline, (), {
  addEventListener('online', () => Module['_keystride_page_online']());
});
EM_JS(int, InnerWidth, (), { return window.innerWidth; });
EM_JS(int, InnerHeight, (), { return window.innerHeight; });
// clang-format on

EM_BOOL VisibilityChanged(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* page) {
  static_cast<WebPage*>(page)->SetHidden(event->hidden != 0);
  return EM_FALSE;
}

WebPage*& ShownPage() {
  static WebPage* page = nullptr;
  return page;
}

}  // namespace

WebPage::WebPage(Engine& engine) : engine_(engine) {
  emscripten_set_visibilitychange_callback(this, false, VisibilityChanged);
  ShownPage() = this;
  WatchPageHide();
  ResumeAudioOnGestures();
  WatchOnline();
}

WebPage::~WebPage() {
  emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
  if (ShownPage() == this) ShownPage() = nullptr;
}

// Animation frames stop while the page is hidden, so this runs from the browser's event rather
// than waiting for a frame that may never come.
void WebPage::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  engine_.SetApplicationPaused(hidden);
  if (hidden) IdbFolder::Sync();
}

// The last chance to save. A page that is gone ends the game as a desktop game quits, the run
// under way with it; one that may come back waits in the background as a hidden one does, for
// the run to go on. Either way the folder is written back while the page still runs.
void WebPage::Leave(bool mayReturn) {
  if (mayReturn) {
    SetHidden(true);
  } else {
    engine_.EndRun();
    hidden_ = true;
  }
  IdbFolder::SyncBeforeLeaving();
}

std::string WebPage::BaseUrl() {
  char* url = PageFolderUrl();
  std::string result(url);
  std::free(url);
  return result;
}

std::string WebPage::QueryParameter(const std::string& name) {
  char* value = PageQueryParameter(name.c_str());
  std::string result(value);
  std::free(value);
  return result;
}

void WebPage::ShowMessageBox(const std::string& text) {
  ShowPageMessage(text.c_str());
}

int WebPage::ViewportWidth() {
  return InnerWidth();
}

int WebPage::ViewportHeight() {
  return InnerHeight();
}

bool WebPage::Launch(const std::vector<std::string>& argv) {
  if (argv.size() == 2 && argv[0] == "xdg-open") {
    // With "noopener" most browsers hand back no window even when the tab opened.
    OpenInNewTab(argv[1].c_str());
    return true;
  }
  Log::Warning("A page starts no programs: " + (argv.empty() ? std::string() : argv[0]));
  return false;
}

}  // namespace keystride

extern "C" EMSCRIPTEN_KEEPALIVE void keystride_page_left(int persisted) {
  if (keystride::WebPage* page = keystride::ShownPage()) page->Leave(persisted != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void keystride_page_online() {
  if (keystride::WebPage* page = keystride::ShownPage()) page->onOnline.Raise();
}
