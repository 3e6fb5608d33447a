#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace keystride::testing {

// How a route answers.
enum class HttpBehaviour {
  Normal,              // status, headers and the whole body at once
  StallAfterHeaders,   // status and headers (with the body's length), then nothing
  StallBeforeHeaders,  // reads the request, then sends nothing at all
  Trickle,             // status and headers, then `trickleBytes` every `trickleMillis`
};

struct HttpRoute {
  int status = 200;
  std::string body = "";
  HttpBehaviour behaviour = HttpBehaviour::Normal;
  size_t trickleBytes = 1;
  int trickleMillis = 10;
  bool sendLength = true;  // false: no Content-Length, the body ends when the connection closes
};

struct HttpRecordedRequest {
  std::string method;
  std::string path;                            // as sent, with any query
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests. It answers each
// connection on its own thread, one request per connection; stalls last until the server is
// destroyed. A path with no route gets 404.
class HttpTestServer {
 public:
  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path) const;

  void Serve(const std::string& path, HttpRoute route);
  void Serve(const std::string& path, int status, std::string body);

  // Every request read so far, in arrival order.
  std::vector<HttpRecordedRequest> Requests() const;
  size_t CountRequests(std::string_view path) const;

  // A local port with nothing listening on it, for refused connections.
  static uint16_t UnusedPort();

 private:
  void AcceptLoop();
  void Answer(int client);
  // Reads one request; false when the client goes away or the server stops first.
  bool ReadRequest(int client, HttpRecordedRequest& request);
  // Keeps the request and returns the route that answers it.
  HttpRoute Record(const HttpRecordedRequest& request);
  void Respond(int client, const HttpRoute& route);
  bool SendAll(int client, std::string_view bytes);
  // Waits up to `millis` (forever when negative); false once the server is stopping.
  bool Wait(int millis);

  int listener_ = -1;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::map<std::string, HttpRoute> routes_;
  std::vector<HttpRecordedRequest> requests_;
  std::vector<int> clients_;
  std::vector<std::thread> handlers_;
  std::thread acceptor_;
};

}  // namespace keystride::testing
