#pragma once

#include <vector>

#include "platform/net/web_transport.h"

namespace keystride {

// The browser's fetch, through emscripten's fetch API. Responses arrive between frames from the
// page's event loop, so Poll has nothing to do. Only http and https are allowed, and a server on
// another origin than the page's must allow it (CORS); the browser checks TLS.
class FetchTransport : public WebTransport {
 public:
  FetchTransport() = default;
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;

  void Start(WebTransfer& transfer) override;
  void Cancel(WebTransfer& transfer) override;
  void Poll() override {}

  struct Active;

 private:
  std::vector<Active*> active_;
};

}  // namespace keystride
