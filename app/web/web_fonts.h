#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/net/web_request.h"

namespace keystride {

// The Japanese and Korean fonts are most of the game's data, so the page ships without them and
// fetches them from its fonts/ folder into the packaged resources: first the one the player's
// language needs, before the game starts, then the other in the background.
class WebFonts : public EngineService {
 public:
  // Calls `ready` once the language's font is in place (or failed, with the Latin font then
  // drawing), at once when the language needs none of them.
  static void Install(Engine& engine, std::function<void()> ready);

  WebFonts(Engine& engine, std::string baseUrl, std::function<void()> ready);
  void OnFrame(FramePhase phase) override;

 private:
  struct Pending {
    std::string file;  // under the resources' Fonts folder
    std::unique_ptr<WebRequest> request;
    bool needed = false;  // by the player's language
  };

  void Fetch(const std::string& file, bool needed);
  void Store(const Pending& pending) const;

  Engine& engine_;
  std::string baseUrl_;
  std::function<void()> ready_;
  std::vector<Pending> pending_;
};

}  // namespace keystride
