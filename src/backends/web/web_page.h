#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"

namespace keystride {

// The page as a phone's application: hiding the tab (switching away, locking the screen) is
// going to the background, where the game saves and waits for the page to come back; leaving
// the page for good (closing it, going elsewhere) ends the game. Either way the data folder is
// written back to IndexedDB while the page can still run.
class WebPage : public EngineService {
 public:
  explicit WebPage(Engine& engine);
  ~WebPage() override;
  bool RunsPerFrame() const override { return false; }

  void SetHidden(bool hidden);
  // The page is closed or left; `mayReturn`: kept by the browser to be shown again.
  void Leave(bool mayReturn);
  // Raised when the browser says the network is back after it was lost.
  Event<> onOnline;
  // The folder of the page's address, ending in "/": where its other files are served.
  static std::string BaseUrl();
  // A parameter of the page's address ("?content=…"); "" when it has none.
  static std::string QueryParameter(const std::string& name);
  // The page's size in CSS pixels, which the canvas fills.
  static int ViewportWidth();
  static int ViewportHeight();
  // A box with the text over the page, for what must be said when no game runs.
  static void ShowMessageBox(const std::string& text);
  // The application's launcher in a page: an address to open goes to a new tab; nothing else
  // can be started.
  static bool Launch(const std::vector<std::string>& argv);

 private:
  Engine& engine_;
  bool hidden_ = false;
};

}  // namespace keystride
