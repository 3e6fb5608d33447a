/*
 * Carries one http, https or file transfer from setup to result. Setters fill transfer_, Send
 * hands the request to a Network, and the Network calls Finish once the transport has marked the
 * transfer finished. A request that is refused or aborted ends through Detach instead. network_ is
 * set only while the request is running, and both endings clear it and set done_.
 */
#include "platform/net/web_request.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/core/engine.h"
#include "platform/net/network.h"

namespace keystride {
namespace {

struct StatusText {
  int code;
  const char* reason;
};

// Reason phrases of RFC 9110 and RFC 6585; HTTP/2 responses carry none of their own.
constexpr std::array<StatusText, 31> REASONS = {{
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Content"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
}};

// Gives "HTTP 404 Not Found" for 404, and just "HTTP 599" for a code that is not in the table.
std::string HttpErrorText(int status) {
  std::string text = "HTTP " + std::to_string(status);
  auto it = std::find_if(REASONS.begin(), REASONS.end(),
                         [&](const StatusText& entry) { return entry.code == status; });
  if (it != REASONS.end()) text += std::string(" ") + it->reason;
  return text;
}

// Only the text is lowered, so the prefix must already be lower case. The size test keeps
// std::equal from reading past a short text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

bool IsSupportedUrl(std::string_view url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") ||
         StartsWithNoCase(url, "file://");
}

}  // namespace

WebRequest::WebRequest(std::string url) {
  transfer_.url = std::move(url);
}

WebRequest::~WebRequest() {
  Abort();
}

void WebRequest::SetPostBody(std::string body) {
  transfer_.method = "POST";
  transfer_.body = std::move(body);
}

void WebRequest::AddHeader(std::string_view name, std::string_view value) {
  // Each call appends its own line, so a repeated name does not replace the earlier value.
  transfer_.headers.push_back(std::string(name) + ": " + std::string(value));
}

void WebRequest::Send() {
  Send(Engine::Current().Service<Network>());
}

void WebRequest::Send(Network& network) {
  // A request is good for one Send; later calls do nothing, even after it has finished or been
  // aborted.
  if (sent_) return;
  sent_ = true;
  // A refused URL is done at once, with its error set, and is not listed in the network.
  if (!IsSupportedUrl(url())) {
    Detach("Unsupported URL scheme (only http, https and file are allowed): " + url());
    return;
  }
  network_ = &network;
  network.Start(*this);
}

void WebRequest::Abort() {
  // Null before Send and after any ending, so the destructor can call this in every state.
  if (!network_) return;
  // Must come before Detach, which clears network_.
  network_->Cancel(*this);
  Detach("Request aborted");
}

// Stays 0 while the expected size is unknown; 50 of 200 bytes gives 0.25. A finished request
// reports 1 even if it failed.
float WebRequest::progress() const {
  if (done_) return 1;
  if (transfer_.expectedBytes == 0) return 0;
  double fraction = static_cast<double>(transfer_.received.size()) / transfer_.expectedBytes;
  return static_cast<float>(std::min(fraction, 1.0));
}

// Called by the network, which removes the request from its list itself. A transport error takes
// precedence over the status; without one, a status below 400 leaves error_ alone.
void WebRequest::Finish() {
  network_ = nullptr;
  done_ = true;
  if (!transfer_.error.empty()) {
    error_ = transfer_.error;
  } else if (transfer_.status >= 400) {
    error_ = HttpErrorText(transfer_.status);
  }
}

void WebRequest::Detach(std::string error) {
  network_ = nullptr;
  done_ = true;
  error_ = std::move(error);
}

std::string WebRequest::FileUrl(const std::filesystem::path& path) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string url = "file://";
  // The path is made absolute first. Bytes outside the listed characters are percent-encoded, so a
  // space (0x20) becomes %20. The unsigned type keeps c >> 4 within 0..15 as an index into HEX.
  for (unsigned char c : std::filesystem::absolute(path).string()) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += HEX[c >> 4];
      url += HEX[c & 0xF];
    }
  }
  return url;
}

}  // namespace keystride
