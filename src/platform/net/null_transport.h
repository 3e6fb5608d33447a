#pragma once

#include "platform/net/web_transport.h"

namespace keystride {

// The transport of a build or test without a network: every transfer fails at once as a peer
// that cannot be reached, so the game runs on its shipped data.
class NullTransport : public WebTransport {
 public:
  void Start(WebTransfer& transfer) override {
    transfer.error = "no network";
    transfer.connectFailed = true;
    transfer.finished = true;
  }
  void Cancel(WebTransfer& /*transfer*/) override {}
  void Poll() override {}
};

}  // namespace keystride
