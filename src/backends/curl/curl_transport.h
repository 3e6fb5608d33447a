#pragma once

#include <memory>

#include "platform/net/web_transport.h"

namespace keystride {

// libcurl's multi interface, advanced by Poll on the calling thread. Only http, https and
// file:// are allowed, redirects only to http and https, and TLS peers and host names are
// checked against the system's certificate bundle.
class CurlTransport : public WebTransport {
 public:
  CurlTransport();
  ~CurlTransport() override;

  void Start(WebTransfer& transfer) override;
  void Cancel(WebTransfer& transfer) override;
  void Poll() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace keystride
