#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/bytes.h"
#include "platform/net/web_transport.h"

namespace keystride {

class Network;

// One fetch of an http, https or file:// address, polled by its owner: `isDone`, `progress`,
// then `error` (empty on success) and `data`. Any other scheme fails at once. An HTTP status of
// 400 or more is an error with the text "HTTP <code> <reason phrase>". Destroying a running
// request aborts it.
class WebRequest {
 public:
  explicit WebRequest(std::string url);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Makes the request a POST of `body`; call before Send.
  void SetPostBody(std::string body);
  void AddHeader(std::string_view name, std::string_view value);
  // Bounds the transfer's size, speed and time; call before Send.
  void SetLimits(const WebLimits& limits) { transfer_.limits = limits; }

  // Starts the transfer on the current engine's network, or on the one given.
  void Send();
  void Send(Network& network);
  // Stops a running request; it is then done with the error "Request aborted".
  void Abort();

  const std::string& url() const { return transfer_.url; }
  bool isDone() const { return done_; }
  // 0 to 1: received bytes over the announced length, 0 while the length is unknown, 1 when done.
  float progress() const;
  size_t downloadedBytes() const { return transfer_.received.size(); }
  const Bytes& data() const { return transfer_.received; }
  std::string text() const { return std::string(data().begin(), data().end()); }
  int responseCode() const { return transfer_.status; }
  const std::string& error() const { return error_; }
  bool succeeded() const { return done_ && error_.empty(); }
  // Failed because the body passed the size limit.
  bool tooLarge() const { return done_ && transfer_.tooLarge; }

  // "file://" and the absolute path, with every byte outside the unreserved set and "/"
  // percent-encoded.
  static std::string FileUrl(const std::filesystem::path& path);

 private:
  friend class Network;
  WebTransfer& transfer() { return transfer_; }
  void Finish();
  void Detach(std::string error);

  WebTransfer transfer_;
  Network* network_ = nullptr;
  bool sent_ = false;
  bool done_ = false;
  std::string error_;
};

}  // namespace keystride
