#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/net/web_transport.h"

namespace keystride::testing {

// A transport the test drives by hand, for cases where timing must be exact: transfers stay
// open until the test feeds them bytes and ends them. Their requests see the changes at the
// next frame.
class FakeTransport : public WebTransport {
 public:
  // Gives the engine a network service on a fake transport and returns the transport.
  static FakeTransport& Install(Engine& engine);

  void Start(WebTransfer& transfer) override;
  void Cancel(WebTransfer& transfer) override;
  void Poll() override {}

  // The most recent open transfer of `url`, or null.
  WebTransfer* Find(std::string_view url) const;
  // Every address started so far, in order.
  const std::vector<std::string>& startedUrls() const { return startedUrls_; }
  size_t openCount() const { return open_.size(); }

  // Appends bytes to the open transfer of `url`; `expectedBytes` 0 keeps the length unknown.
  void Receive(std::string_view url, std::string_view bytes, uint64_t expectedBytes = 0);
  // Ends it with an HTTP status, or with a transport failure.
  void Finish(std::string_view url, int status = 200);
  void Fail(std::string_view url, std::string error, bool connectFailed = false);

 private:
  WebTransfer& Open(std::string_view url);
  void Close(WebTransfer& transfer);

  std::vector<WebTransfer*> open_;
  std::vector<std::string> startedUrls_;
};

}  // namespace keystride::testing
