#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/bytes.h"

namespace keystride {

// Bounds of one transfer, enforced by the transport while it receives; 0 leaves a bound off.
struct WebLimits {
  uint64_t maxBytes = 0;       // a longer body fails the transfer as too large
  uint32_t lowSpeedBytes = 0;  // fails when fewer bytes a second than this arrive...
  double lowSpeedSeconds = 0;  // ...for this long
  double deadlineSeconds = 0;  // the whole transfer, connecting included
};

// One transfer as a transport sees it: what to send, and what came back so far. A transport
// writes the response fields only while the transfer is started and not cancelled.
struct WebTransfer {
  std::string url;
  std::string method = "GET";
  std::string body;                  // sent when the method is POST
  std::vector<std::string> headers;  // "Name: value"
  WebLimits limits;

  Bytes received;
  uint64_t expectedBytes = 0;  // the announced length; 0 while unknown
  int status = 0;              // HTTP status; 0 for file:// and before any response
  bool finished = false;
  std::string error;           // the transport's failure text; empty when it got a response
  bool connectFailed = false;  // the peer could not be resolved or connected to at all
  bool tooLarge = false;       // stopped at `limits.maxBytes`; the bytes are dropped

  // Whether `more` bytes on top of what arrived would pass the cap; when they would, marks the
  // transfer too large and frees what it holds, so an endless reply costs no more memory.
  bool Overflows(uint64_t more) {
    if (limits.maxBytes == 0 || received.size() + more <= limits.maxBytes) return false;
    DropAsTooLarge();
    return true;
  }
  void DropAsTooLarge() {
    tooLarge = true;
    Bytes().swap(received);
  }
  static std::string TooLargeText(uint64_t maxBytes) {
    return "the reply is larger than " + std::to_string(maxBytes) + " bytes";
  }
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
