#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/net/web_request.h"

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
  void OnFrame(FramePhase phase) override;

 private:
  struct Pending {
    std::string file;  // in the resources' Fonts folder
    std::unique_ptr<WebRequest> request;
    double retryDelay = 0;  // seconds to wait after this fetch fails, before the next one
  };
  struct Retry {
    std::string file;
    double at = 0;  // on the engine's clock
    double delay = 0;
  };

  // Starts fetching the font `language` needs unless it is there or on its way; false when
  // nothing is to be fetched.
  bool FetchFor(const std::string& language, double retryDelay = 0);
  bool Store(const Pending& pending) const;
  // A failed fetch of the font the player's language still needs is tried again later.
  void RetryLater(const Pending& failed);
  void StartDueRetries();

  Engine& engine_;
  std::string baseUrl_;
  std::function<void()> ready_;  // until the player's language has its font
  std::vector<Pending> pending_;
  std::vector<Retry> retries_;
  int languageSubscription_ = 0;
  int onlineSubscription_ = 0;
};

}  // namespace keystride
