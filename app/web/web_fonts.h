#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/net/web_request.h"
#include "platform/time/scheduler.h"
#include "platform/time/task.h"

namespace keystride {

// The Japanese and Korean fonts are most of the game's data, so the page ships without them and
// fetches one from its fonts/ folder into the packaged resources when its language is chosen:
// the player's language before the game starts, a language chosen later as it is chosen, the
// game's font being set up again once the file is in place. A fetch that fails (no network on
// a first start) is tried again, at once when the network comes back and else after a wait
// that doubles up to a minute; meanwhile the game shows the first language's texts in the
// Latin font.
class WebFonts : public EngineService {
 public:
  // Calls `ready` once the player's language has its font (or failed, with the Latin font then
  // drawing), at once when it needs none of these.
  static void Install(Engine& engine, std::function<void()> ready);

  WebFonts(Engine& engine, std::string baseUrl, std::function<void()> ready);
  ~WebFonts() override;

 private:
  // Starts fetching the font `language` needs unless it is there or on its way; false when
  // nothing is to be fetched.
  bool FetchFor(const std::string& language);
  // Fetches `file` until it is stored or the player's language no longer needs it.
  Task Fetch(std::string file);
  bool Store(const std::string& file, const WebRequest& request) const;

  Engine& engine_;
  std::string baseUrl_;
  std::function<void()> ready_;                          // until the player's language has its font
  std::unordered_map<std::string, TaskHandle> fetches_;  // by font file
  int onlineCount_ = 0;                                  // times the network came back
  int languageSubscription_ = 0;
  int onlineSubscription_ = 0;
};

}  // namespace keystride
