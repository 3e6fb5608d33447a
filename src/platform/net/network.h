#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/net/web_transport.h"

namespace keystride {

class WebRequest;

// The engine's network: runs the transport once per frame, at the start of the frame, and
// hands finished transfers back to their requests, so a request started in one frame can be
// seen done by components and tasks of a later one.
//
// Reachability: the network counts as reachable unless an http(s) transfer failed to resolve
// or connect within the last UNREACHABLE_SECONDS of real time and no transfer got a response
// since; `ForceReachable` overrides that (an offline switch, or tests).
class Network : public EngineService {
 public:
  static constexpr double UNREACHABLE_SECONDS = 30;

  Network(Engine& engine, std::unique_ptr<WebTransport> transport);
  ~Network() override;
  // A network with no transport (every request fails as unreachable); the program installs one.
  static std::unique_ptr<Network> CreateDefault(Engine& engine);

  void OnFrame(FramePhase phase) override;

  bool IsReachable() const;
  void ForceReachable(std::optional<bool> reachable) { forcedReachable_ = reachable; }

  WebTransport& transport() { return *transport_; }
  size_t RunningCount() const { return running_.size(); }

 private:
  friend class WebRequest;
  void Start(WebRequest& request);
  void Cancel(WebRequest& request);
  void NoteOutcome(const WebTransfer& transfer);

  Engine& engine_;
  std::unique_ptr<WebTransport> transport_;
  std::vector<WebRequest*> running_;
  std::optional<bool> forcedReachable_;
  std::optional<double> connectFailedAt_;
};

}  // namespace keystride
