/*
 * Runs web transfers side by side on one libcurl multi handle that is made by the first Start.
 * Start gives a transfer its own easy handle, Poll moves all of them forward without blocking, and
 * Append gathers the body as it arrives. When libcurl reports a transfer done, Complete writes the
 * outcome into the WebTransfer and Release frees the handles. The WebTransfer itself is borrowed,
 * so it must stay at its address until it is finished or cancelled.
 */
#include "backends/curl/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace keystride {
namespace {

// Held through a unique_ptr because libcurl keeps the address of errorText: the vector may move
// its pointers as it grows, but not this block.
struct Active {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  WebTransfer* transfer = nullptr;
  std::array<char, CURL_ERROR_SIZE> errorText{};
};

// Taking fewer bytes than offered makes libcurl abort the transfer, so returning 0 stops an
// oversized body before it is stored.
size_t Append(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<WebTransfer*>(user);
  size_t length = size * count;
  // A body without a length is only known to be too large as it arrives.
  if (transfer->Overflows(length)) return 0;
  transfer->received.insert(transfer->received.end(), data, data + length);
  return length;
}

// Covers only failures to reach a host at all. A timeout or a failed TLS handshake is an ordinary
// error.
bool IsConnectFailure(CURLcode code) {
  return code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
         code == CURLE_COULDNT_RESOLVE_PROXY;
}

// A limit of zero or less is not passed on, which leaves libcurl's default in force.
void ConfigureLimits(CURL* easy, const WebLimits& limits) {
  if (limits.maxBytes > 0) {
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  }
  // libcurl needs both values for this check and counts whole seconds. Rounding up turns 0.5 into
  // 1, while cutting it to 0 would switch the check off.
  if (limits.lowSpeedBytes > 0 && limits.lowSpeedSeconds > 0) {
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.lowSpeedBytes));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(std::ceil(limits.lowSpeedSeconds)));
  }
  // Rounded up for the same reason: 0.0004 s becomes 1 ms, not 0, which means no timeout.
  if (limits.deadlineSeconds > 0) {
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::ceil(limits.deadlineSeconds * 1000)));
  }
}

void Configure(Active& active) {
  CURL* easy = active.easy;
  WebTransfer& transfer = *active.transfer;
  curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Keystride");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active.errorText.data());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, active.transfer);
  if (transfer.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The size has to be set before the body, because COPYPOSTFIELDS copies that many bytes. A
    // body with zero bytes inside is therefore sent whole.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer.body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, transfer.body.c_str());
  } else if (transfer.method != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, transfer.method.c_str());
  }
  // libcurl does not copy this list, so it has to live as long as the easy handle; Release frees
  // it.
  for (const std::string& header : transfer.headers) {
    active.headers = curl_slist_append(active.headers, header.c_str());
  }
  if (active.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active.headers);
  ConfigureLimits(easy, transfer.limits);
}

// An HTTP error such as 404 still arrives as CURLE_OK: it shows in status, and error is left
// alone.
void Complete(Active& active, CURLcode code) {
  WebTransfer& transfer = *active.transfer;
  long status = 0;
  curl_easy_getinfo(active.easy, CURLINFO_RESPONSE_CODE, &status);
  transfer.status = static_cast<int>(status);
  if (code == CURLE_FILESIZE_EXCEEDED) transfer.DropAsTooLarge();
  // Tested before the code, since an abort by Append reaches us as a mere write error.
  if (transfer.tooLarge) {
    transfer.error = WebTransfer::TooLargeText(transfer.limits.maxBytes);
  } else if (code != CURLE_OK) {
    transfer.error = active.errorText[0] ? active.errorText.data() : curl_easy_strerror(code);
    transfer.connectFailed = IsConnectFailure(code);
  }
  transfer.finished = true;
}

}  // namespace

struct CurlTransport::Impl {
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Active>> active;

  // The easy handle must leave the multi handle before it is cleaned up, and the headers go after
  // the handle that points to them. The erase invalidates iterators into `active`.
  void Release(std::vector<std::unique_ptr<Active>>::iterator it) {
    curl_multi_remove_handle(multi, (*it)->easy);
    curl_easy_cleanup((*it)->easy);
    curl_slist_free_all((*it)->headers);
    active.erase(it);
  }
};

CurlTransport::CurlTransport() : impl_(std::make_unique<Impl>()) {}

// Without a multi handle libcurl was never set up, so there is nothing to undo. Transfers still
// running are dropped without being marked finished.
CurlTransport::~CurlTransport() {
  if (!impl_->multi) return;
  while (!impl_->active.empty()) impl_->Release(impl_->active.begin());
  curl_multi_cleanup(impl_->multi);
  curl_global_cleanup();
}

void CurlTransport::Start(WebTransfer& transfer) {
  // libcurl and its TLS libraries are set up on the first request, not before: their start-up
  // costs about 2 MB of memory that a run which never goes online need not pay. Not
  // thread-safe, but everything here runs on the main thread; repeated calls are counted.
  if (!impl_->multi) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
  }
  auto active = std::make_unique<Active>();
  active->transfer = &transfer;
  active->easy = curl_easy_init();
  Configure(*active);
  curl_multi_add_handle(impl_->multi, active->easy);
  impl_->active.push_back(std::move(active));
}

// Does nothing for a transfer that has already finished or was never started.
void CurlTransport::Cancel(WebTransfer& transfer) {
  auto it = std::find_if(impl_->active.begin(), impl_->active.end(),
                         [&](const auto& active) { return active->transfer == &transfer; });
  if (it != impl_->active.end()) impl_->Release(it);
}

void CurlTransport::Poll() {
  if (!impl_->multi) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  // Done before the finished handles are released below, so that they get their length too. An
  // unknown length, -1 in libcurl, is passed on as 0.
  for (const auto& active : impl_->active) {
    curl_off_t length = -1;
    curl_easy_getinfo(active->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    active->transfer->expectedBytes = length > 0 ? static_cast<uint64_t>(length) : 0;
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(impl_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto it = std::find_if(impl_->active.begin(), impl_->active.end(), [&](const auto& active) {
      return active->easy == message->easy_handle;
    });
    if (it == impl_->active.end()) continue;
    // The message is no longer valid once its handle leaves the multi handle, so its result is
    // used before Release.
    Complete(**it, message->data.result);
    impl_->Release(it);
  }
}

}  // namespace keystride
