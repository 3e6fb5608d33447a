/*
 * Runs web transfers through emscripten's fetch API, each tied to a heap-allocated Active that the
 * fetch carries as its userData. Start fills the Active and launches the request; Succeeded or
 * Failed later copies the outcome into the WebTransfer and frees the Active. Cancel and the
 * destructor only detach the transfer, leaving the request to run out unheard. A transfer must
 * stay at its address until it is finished or cancelled.
 */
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
};

namespace {

using Active = FetchTransport::Active;

bool AllowedScheme(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void Progress(emscripten_fetch_t* fetch) {
  auto* active = static_cast<Active*>(fetch->userData);
  // A total of 0 means the length is not known, and the expected size then stays as it was.
  if (active->transfer && fetch->totalBytes > 0)
    active->transfer->expectedBytes = fetch->totalBytes;
}

void Finish(emscripten_fetch_t* fetch, bool succeeded) {
  auto* active = static_cast<Active*>(fetch->userData);
  if (WebTransfer* transfer = active->transfer) {
    transfer->status = fetch->status;
    if (fetch->numBytes > 0) {
      const auto* data = reinterpret_cast<const uint8_t*>(fetch->data);
      transfer->received.assign(data, data + fetch->numBytes);
    }
    // Status 0 means that no HTTP response came. An answer such as 404 also arrives through
    // Failed, but keeps its status and sets no error text.
    if (!succeeded && fetch->status == 0) {
      // The browser tells a refused connection, a missing host and a CORS refusal apart to
      // nobody: all read as no answer.
      transfer->error = "no response from " + transfer->url;
      transfer->connectFailed = true;
    }
    transfer->finished = true;
    // Only reached while a transfer listens: once the transport is destroyed `list` dangles, and
    // the cleared `transfer` keeps it from being used.
    std::erase(*active->list, active);
  }
  emscripten_fetch_close(fetch);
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
  // "Accept: text/html" becomes the parts "Accept" and "text/html". A header without a colon is
  // skipped, and one with nothing but spaces after it gets an empty value.
  for (const std::string& header : transfer.headers) {
    const size_t colon = header.find(':');
    if (colon == std::string::npos) continue;
    const size_t value = header.find_first_not_of(' ', colon + 1);
    active->headerParts.push_back(header.substr(0, colon));
    active->headerParts.push_back(value == std::string::npos ? "" : header.substr(value));
  }
  // The pointers are taken in a second pass, since a growing headerParts moves its strings and
  // would leave earlier c_str() results dangling.
  for (const std::string& part : active->headerParts) active->headers.push_back(part.c_str());
  active->headers.push_back(nullptr);

  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  // The init call zeroed the struct, so copying at most size - 1 characters leaves the method
  // terminated.
  std::strncpy(attributes.requestMethod, transfer.method.c_str(),
               sizeof(attributes.requestMethod) - 1);
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.userData = active;
  attributes.onsuccess = Succeeded;
  attributes.onerror = Failed;
  attributes.onprogress = Progress;
  attributes.requestHeaders = active->headers.data();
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
