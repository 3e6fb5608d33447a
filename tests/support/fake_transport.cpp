/*
 * This code stands in for the network by keeping a list of open transfers and letting a test
 * complete them. Start adds a transfer to the list; the test then names it by address, and the
 * bytes, status or error are written straight into it. Finish and Fail both end in Close, and
 * Cancel removes a transfer without marking it finished. The list holds plain pointers and owns
 * nothing, so a transfer must stay alive until it leaves the list.
 */
#include "support/fake_transport.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/net/network.h"

namespace keystride::testing {

FakeTransport& FakeTransport::Install(Engine& engine) {
  auto transport = std::make_unique<FakeTransport>();
  // Taken before the pointer is moved away. The object itself does not move, so the reference
  // stays good for as long as the network service keeps the transport.
  FakeTransport& fake = *transport;
  engine.SetService<Network>(std::make_unique<Network>(engine, std::move(transport)));
  return fake;
}

void FakeTransport::Start(WebTransfer& transfer) {
  open_.push_back(&transfer);
  startedUrls_.push_back(transfer.url);
}

void FakeTransport::Cancel(WebTransfer& transfer) {
  // Does nothing when the transfer is no longer open.
  std::erase(open_, &transfer);
}

WebTransfer* FakeTransport::Find(std::string_view url) const {
  // Searches from the newest end, so with two open transfers of one address the later one is
  // found, and the earlier one once that has ended.
  auto it = std::find_if(open_.rbegin(), open_.rend(),
                         [&](const WebTransfer* transfer) { return transfer->url == url; });
  return it == open_.rend() ? nullptr : *it;
}

WebTransfer& FakeTransport::Open(std::string_view url) {
  WebTransfer* transfer = Find(url);
  // A test that feeds or ends a transfer that was never started, or has already ended, stops here
  // with the address in the message.
  if (!transfer) throw std::logic_error("no open transfer of " + std::string(url));
  return *transfer;
}

void FakeTransport::Receive(std::string_view url, std::string_view bytes, uint64_t expectedBytes) {
  WebTransfer& transfer = Open(url);
  transfer.received.insert(transfer.received.end(), bytes.begin(), bytes.end());
  // Replaced on every call, so a test that sends a body in pieces must pass the total each time.
  transfer.expectedBytes = expectedBytes;
}

void FakeTransport::Finish(std::string_view url, int status) {
  WebTransfer& transfer = Open(url);
  transfer.status = status;
  Close(transfer);
}

void FakeTransport::Fail(std::string_view url, std::string error, bool connectFailed) {
  WebTransfer& transfer = Open(url);
  transfer.error = std::move(error);
  transfer.connectFailed = connectFailed;
  Close(transfer);
}

void FakeTransport::Close(WebTransfer& transfer) {
  transfer.finished = true;
  std::erase(open_, &transfer);
}

}  // namespace keystride::testing
