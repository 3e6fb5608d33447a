/*
 * A small threaded server that plays back prepared answers and records what it was asked. The
 * acceptor thread takes connections and starts a handler for each, which reads one request,
 * records it, looks up its route and responds. One mutex guards the routes, requests, client list
 * and stopping flag. Blocking steps are cut into short polls or made through Wait, so every thread
 * notices the flag and the destructor can join them all.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace keystride::testing {
namespace {

// The longest a thread sits in one poll before it looks at the stopping flag again.
constexpr int POLL_MILLIS = 20;

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t\r");
  // Text of blanks alone has no start and gives an empty string. For " 12 " start is 1 and end is
  // 2, so two characters are kept.
  return start == std::string_view::npos ? "" : std::string(text.substr(start, end - start + 1));
}

// The request line and headers of `head` (everything before the blank line).
HttpRecordedRequest ParseHead(std::string_view head) {
  HttpRecordedRequest request;
  size_t lineEnd = head.find("\r\n");
  std::string_view line = head.substr(0, lineEnd);
  size_t firstSpace = line.find(' ');
  size_t secondSpace = line.find(' ', firstSpace + 1);
  request.method = std::string(line.substr(0, firstSpace));
  // In "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the path is the 10 - 3 - 1 = 6
  // characters from position 4.
  request.path = std::string(line.substr(firstSpace + 1, secondSpace - firstSpace - 1));
  // The last header has no line end after it, so lineEnd becomes npos there. substr then takes the
  // rest of the text and the loop stops.
  while (lineEnd != std::string_view::npos) {
    size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    std::string_view header = head.substr(start, lineEnd - start);
    size_t colon = header.find(':');
    if (colon == std::string_view::npos) continue;
    // Names are lowered so that lookups such as "content-length" work however the client spelled
    // them. A repeated header keeps its last value.
    request.headers[Lower(std::string(header.substr(0, colon)))] = Trim(header.substr(colon + 1));
  }
  return request;
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Asks the kernel which port it chose, since BindLoopback binds to port 0. The answer comes in
// network byte order.
uint16_t BoundPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

int BindLoopback() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    throw std::runtime_error("cannot bind a loopback socket");
  }
  return fd;
}

}  // namespace

HttpTestServer::HttpTestServer() {
  listener_ = BindLoopback();
  if (::listen(listener_, 16) != 0) throw std::runtime_error("cannot listen");
  port_ = BoundPort(listener_);
  // Started last, since the thread uses the listening socket at once. Connections made before its
  // first poll wait in the kernel's queue.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a thread about to wait cannot miss the notification. The lock is
    // released before the joins because the handlers need it to finish.
    stopping_ = true;
    // The sockets are shut down, not closed, since each handler closes its own.
    for (int client : clients_) ::shutdown(client, SHUT_RDWR);
  }
  stopped_.notify_all();
  // The acceptor is joined first because it alone adds handlers; after that the vector no longer
  // changes.
  acceptor_.join();
  for (std::thread& handler : handlers_) handler.join();
  ::close(listener_);
}

std::string HttpTestServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpTestServer::Serve(const std::string& path, HttpRoute route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

void HttpTestServer::Serve(const std::string& path, int status, std::string body) {
  Serve(path, HttpRoute{.status = status, .body = std::move(body)});
}

std::vector<HttpRecordedRequest> HttpTestServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t HttpTestServer::CountRequests(std::string_view path) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(requests_.begin(), requests_.end(),
                    [&](const auto& request) { return request.path == path; }));
}

uint16_t HttpTestServer::UnusedPort() {
  // The socket is bound but never listens, and closing it gives the port back.
  int fd = BindLoopback();
  uint16_t port = BoundPort(fd);
  ::close(fd);
  return port;
}

bool HttpTestServer::Wait(int millis) {
  std::unique_lock lock(mutex_);
  // Checking the flag as a predicate covers false wake-ups and a stop that came before the wait.
  // Wait(0) therefore just reads the flag.
  auto stopping = [this] { return stopping_; };
  if (millis < 0) {
    stopped_.wait(lock, stopping);
  } else {
    stopped_.wait_for(lock, std::chrono::milliseconds(millis), stopping);
  }
  return !stopping_;
}

void HttpTestServer::AcceptLoop() {
  while (Wait(0)) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, POLL_MILLIS) <= 0) continue;
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Held while both lists grow, so the destructor does not see one half done. A client accepted
    // just after the stop misses the shutdown, but its handler leaves at its first Wait(0).
    std::lock_guard lock(mutex_);
    clients_.push_back(client);
    handlers_.emplace_back([this, client] { Answer(client); });
  }
}

bool HttpTestServer::SendAll(int client, std::string_view bytes) {
  while (!bytes.empty()) {
    pollfd writable{client, POLLOUT, 0};
    if (::poll(&writable, 1, POLL_MILLIS) <= 0) {
      if (!Wait(0)) return false;
      continue;
    }
    // send may take only part of the bytes, so the rest goes round again. MSG_NOSIGNAL turns a
    // closed connection into an error return instead of a SIGPIPE that would end the test process.
    ssize_t sent = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool HttpTestServer::ReadRequest(int client, HttpRecordedRequest& request) {
  std::string received;
  size_t headEnd = std::string::npos;
  size_t wanted = 0;
  // Until the blank line is found the length is unknown and reading goes on. After that, a head of
  // 50 bytes with a Content-Length of 5 needs 50 + 4 + 5 = 59 bytes in all.
  while (headEnd == std::string::npos || received.size() < headEnd + 4 + wanted) {
    if (!Wait(0)) return false;
    pollfd readable{client, POLLIN, 0};
    if (::poll(&readable, 1, POLL_MILLIS) <= 0) continue;
    char buffer[4096];
    ssize_t count = ::recv(client, buffer, sizeof(buffer), 0);
    if (count <= 0) return false;
    received.append(buffer, static_cast<size_t>(count));
    if (headEnd != std::string::npos) continue;
    // Searches everything received so far, because the blank line may be split between two reads.
    headEnd = received.find("\r\n\r\n");
    if (headEnd == std::string::npos) continue;
    request = ParseHead(std::string_view(received).substr(0, headEnd));
    auto length = request.headers.find("content-length");
    // Without a Content-Length, wanted stays 0 and the request counts as having no body.
    if (length != request.headers.end()) wanted = std::stoul(length->second);
  }
  request.body = received.substr(headEnd + 4, wanted);
  return true;
}

HttpRoute HttpTestServer::Record(const HttpRecordedRequest& request) {
  std::lock_guard lock(mutex_);
  // Recorded before any answer is sent, so a client that has its response can count on finding its
  // request here.
  requests_.push_back(request);
  auto it = routes_.find(request.path);
  // Returned by value, so the handler can go on using the route after the lock is gone, even if
  // Serve replaces it.
  return it != routes_.end() ? it->second : HttpRoute{.status = 404, .body = "Not Found"};
}

void HttpTestServer::Respond(int client, const HttpRoute& route) {
  if (route.behaviour == HttpBehaviour::StallBeforeHeaders) {
    Wait(-1);
    return;
  }
  std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) +
                     "\r\nConnection: close\r\n";
  if (route.sendLength) head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
  if (!SendAll(client, head + "\r\n")) return;
  switch (route.behaviour) {
    case HttpBehaviour::Normal:
      SendAll(client, route.body);
      break;
    case HttpBehaviour::StallAfterHeaders:
      Wait(-1);
      break;
    case HttpBehaviour::Trickle:
      for (std::string_view rest = route.body; !rest.empty();) {
        // A body of 5 bytes with trickleBytes 2 goes out as 2, 2 and 1. The break below leaves the
        // loop early when the client is gone or the server is stopping.
        size_t count = std::min(route.trickleBytes, rest.size());
        if (!SendAll(client, rest.substr(0, count)) || !Wait(route.trickleMillis)) break;
        rest.remove_prefix(count);
      }
      break;
    // Already handled by the early return; listed so that the switch covers every behaviour.
    case HttpBehaviour::StallBeforeHeaders:
      break;
  }
}

void HttpTestServer::Answer(int client) {
  HttpRecordedRequest request;
  if (ReadRequest(client, request)) Respond(client, Record(request));
  {
    std::lock_guard lock(mutex_);
    // Taken off the list before the socket is closed, so the destructor cannot shut down a number
    // the system has since given to another socket.
    std::erase(clients_, client);
  }
  ::close(client);
}

}  // namespace keystride::testing
