#include "backends/web/fetch_transport.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace keystride {

// A request in flight. It outlives a cancel or the transport, since the browser may still call
// back; it frees itself at its last callback. `transfer` is null once nobody listens.
struct FetchTransport::Active {
  std::vector<Active*>* list = nullptr;  // the transport's requests in flight
  WebTransfer* transfer = nullptr;
  std::vector<std::string> headerParts;
  std::vector<const char*> headers;  // name, value, ..., null
  bool closing = false;              // closed from its own progress callback
};

namespace {

using Active = FetchTransport::Active;

bool AllowedScheme(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void Progress(emscripten_fetch_t* fetch) {
  auto* active = static_cast<Active*>(fetch->userData);
  WebTransfer* transfer = active->transfer;
  if (!transfer) return;
  if (fetch->totalBytes > 0) transfer->expectedBytes = fetch->totalBytes;
  // The announced length, or the bytes so far for a reply without one: past the cap, the
  // browser stops receiving (closing calls the error callback, which frees `active`).
  const uint64_t size = std::max<uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
  if (transfer->Overflows(size)) {
    active->closing = true;
    emscripten_fetch_close(fetch);
  }
}

void Finish(emscripten_fetch_t* fetch, bool succeeded) {
  auto* active = static_cast<Active*>(fetch->userData);
  if (WebTransfer* transfer = active->transfer) {
    transfer->status = fetch->status;
    if (transfer->tooLarge) {
      transfer->error = WebTransfer::TooLargeText(transfer->limits.maxBytes);
    } else if (fetch->numBytes > 0) {
      const auto* data = reinterpret_cast<const uint8_t*>(fetch->data);
      transfer->received.assign(data, data + fetch->numBytes);
    }
    if (!succeeded && fetch->status == 0 && !transfer->tooLarge) {
      // The browser tells a refused connection, a missing host and a CORS refusal apart to
      // nobody: all read as no answer.
      transfer->error = "no response from " + transfer->url;
      transfer->connectFailed = true;
    }
    transfer->finished = true;
    std::erase(*active->list, active);
  }
  if (!active->closing) emscripten_fetch_close(fetch);
  delete active;
}

void Succeeded(emscripten_fetch_t* fetch) {
  Finish(fetch, true);
}
void Failed(emscripten_fetch_t* fetch) {
  Finish(fetch, false);
}

}  // namespace

FetchTransport::~FetchTransport() {
  for (Active* active : active_) active->transfer = nullptr;
}

void FetchTransport::Start(WebTransfer& transfer) {
  if (!AllowedScheme(transfer.url)) {
    transfer.error = "only http and https addresses can be fetched: " + transfer.url;
    transfer.finished = true;
    return;
  }
  auto* active = new Active{&active_, &transfer, {}, {}};
  for (const std::string& header : transfer.headers) {
    const size_t colon = header.find(':');
    if (colon == std::string::npos) continue;
    const size_t value = header.find_first_not_of(' ', colon + 1);
    active->headerParts.push_back(header.substr(0, colon));
    active->headerParts.push_back(value == std::string::npos ? "" : header.substr(value));
  }
  for (const std::string& part : active->headerParts) active->headers.push_back(part.c_str());
  active->headers.push_back(nullptr);

  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  std::strncpy(attributes.requestMethod, transfer.method.c_str(),
               sizeof(attributes.requestMethod) - 1);
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.userData = active;
  attributes.onsuccess = Succeeded;
  attributes.onerror = Failed;
  attributes.onprogress = Progress;
  attributes.requestHeaders = active->headers.data();
  // The browser has no low-speed limit; the whole transfer's deadline bounds a trickle.
  if (transfer.limits.deadlineSeconds > 0)
    attributes.timeoutMSecs = static_cast<unsigned long>(transfer.limits.deadlineSeconds * 1000);
  if (transfer.method == "POST") {
    attributes.requestData = transfer.body.data();
    attributes.requestDataSize = transfer.body.size();
  }
  active_.push_back(active);
  emscripten_fetch(&attributes, transfer.url.c_str());
}

void FetchTransport::Cancel(WebTransfer& transfer) {
  for (Active* active : active_) {
    if (active->transfer == &transfer) active->transfer = nullptr;
  }
  std::erase_if(active_, [](const Active* active) { return active->transfer == nullptr; });
}

}  // namespace keystride
