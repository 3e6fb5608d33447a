/*
 * Drives the transport in the Input phase and settles the requests whose transfers have finished.
 * `running_` holds plain pointers, so a request must leave it, by finishing or by Cancel, before
 * it is destroyed. Each finished transfer also updates the reachability estimate.
 */
#include "platform/net/network.h"

#include <algorithm>

#include "platform/net/null_transport.h"
#include "platform/net/web_request.h"

namespace keystride {

Network::Network(Engine& engine, std::unique_ptr<WebTransport> transport)
    : engine_(engine), transport_(std::move(transport)) {}

Network::~Network() {
  // The list is moved out first, so a Cancel made during an Abort erases from the empty member and
  // not from the list being walked.
  std::vector<WebRequest*> running = std::move(running_);
  running_.clear();
  for (WebRequest* request : running) request->Abort();
}

std::unique_ptr<Network> Network::CreateDefault(Engine& engine) {
  return std::make_unique<Network>(engine, std::make_unique<NullTransport>());
}

void Network::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  transport_->Poll();
  // Unfinished requests move to the front and both groups keep their order: done A, running B,
  // done C becomes B, A, C.
  auto finished = std::stable_partition(running_.begin(), running_.end(), [](WebRequest* request) {
    return !request->transfer().finished;
  });
  for (auto it = finished; it != running_.end(); ++it) {
    (*it)->Finish();
    NoteOutcome((*it)->transfer());
  }
  running_.erase(finished, running_.end());
}

bool Network::IsReachable() const {
  if (forcedReachable_) return *forcedReachable_;
  // After a failed connect at 100 this is false until 130, unless a response clears the mark
  // sooner.
  return !connectFailedAt_ || engine_.clock().WallNow() - *connectFailedAt_ >= UNREACHABLE_SECONDS;
}

void Network::Start(WebRequest& request) {
  // Listed before the transport starts, so a transfer that fails inside Start is still picked up
  // in the next Input phase.
  running_.push_back(&request);
  transport_->Start(request.transfer());
}

void Network::Cancel(WebRequest& request) {
  transport_->Cancel(request.transfer());
  std::erase(running_, &request);
}

void Network::NoteOutcome(const WebTransfer& transfer) {
  // file:// transfers neither connect nor get a status, so they leave reachability alone.
  if (transfer.connectFailed) {
    connectFailedAt_ = engine_.clock().WallNow();
  } else if (transfer.status > 0) {
    connectFailedAt_.reset();
  }
}

}  // namespace keystride
