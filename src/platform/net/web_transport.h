#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/bytes.h"

namespace keystride {

// One transfer as a transport sees it: what to send, and what came back so far. A transport
// writes the response fields only while the transfer is started and not cancelled.
struct WebTransfer {
  std::string url;
  std::string method = "GET";
  std::string body;                  // sent when the method is POST
  std::vector<std::string> headers;  // "Name: value"

  Bytes received;
  uint64_t expectedBytes = 0;  // the announced length; 0 while unknown
  int status = 0;              // HTTP status; 0 for file:// and before any response
  bool finished = false;
  std::string error;           // the transport's failure text; empty when it got a response
  bool connectFailed = false;  // the peer could not be resolved or connected to at all
};

// Moves bytes for the network service. The default is libcurl; tests put a scripted one in its
// place when timing must be exact.
class WebTransport {
 public:
  virtual ~WebTransport() = default;
  virtual void Start(WebTransfer& transfer) = 0;
  // Forgets the transfer: nothing is written to it afterwards.
  virtual void Cancel(WebTransfer& transfer) = 0;
  // Advances every transfer without blocking; called once per frame.
  virtual void Poll() = 0;
};

}  // namespace keystride
