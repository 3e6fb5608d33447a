/*
 * Sends web requests through real transfers, from a local HTTP server or from files, and through a
 * fake transport where a test has to choose the bytes and the ending itself. A request starts with
 * Send, moves on while the world is stepped, and is read once isDone holds. The Network service
 * counts the transfers still running and remembers whether the host could be reached, so the tests
 * look at it as well as at the request. That memory outlives single requests, which makes the
 * order of cases matter.
 */
#include "platform/net/web_request.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/io/storage.h"
#include "platform/net/network.h"
#include "support/fake_transport.h"
#include "support/http_test_server.h"
#include "support/test_world.h"

namespace keystride {
namespace {

using testing::HttpTestServer;

class WebRequestTest : public ::testing::Test {
 protected:
  // The assertion leaves only this helper when the wait runs out. The calling test carries on, and
  // its own checks then report the unfinished request.
  void Run(WebRequest& request) {
    request.Send();
    ASSERT_TRUE(world.StepUntilReal([&] { return request.isDone(); }));
  }
  Network& network() { return world.engine().Service<Network>(); }

  testing::TestWorld world;
  HttpTestServer server;
};

TEST_F(WebRequestTest, GetDeliversBodyAndStatus) {
  std::string body(3000, '\0');
  // Since 7 and 256 share no factor, the bytes run through all 256 values, zero included, and a
  // body cut at a zero byte or altered as text would not compare equal.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  server.Serve("/songs/a.mid", 200, body);
  WebRequest request(server.Url("/songs/a.mid"));
  Run(request);
  EXPECT_TRUE(request.succeeded()) << request.error();
  EXPECT_EQ(request.text(), body);
  EXPECT_EQ(request.responseCode(), 200);
  EXPECT_EQ(request.progress(), 1.0f);
  EXPECT_EQ(network().RunningCount(), 0u);
}

TEST_F(WebRequestTest, PostSendsBodyAndHeaders) {
  server.Serve("/collect", 200, "ok");
  WebRequest request(server.Url("/collect"));
  request.SetPostBody(R"({"event":"start"})");
  request.AddHeader("Content-Type", "application/json");
  Run(request);
  ASSERT_TRUE(request.succeeded()) << request.error();
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, R"({"event":"start"})");
  // The server is asked for the name in lower case although the request set it with capitals.
  EXPECT_EQ(requests[0].headers["content-type"], "application/json");
}

TEST_F(WebRequestTest, FailuresCarryTheirText) {
  server.Serve("/broken", 500, "stack trace");
  struct Case {
    std::string url;
    std::string error;  // exact, or the start of curl's text when `prefixOnly`
    bool prefixOnly;
    bool unreachableAfter;
  };
  // Nobody listens on this port, so connecting itself fails, unlike the 404 and 500 cases, where a
  // server did answer.
  std::string refused = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/";
  const Case cases[] = {
      {server.Url("/nothing-here"), "HTTP 404 Not Found", false, false},
      {server.Url("/broken"), "HTTP 500 Internal Server Error", false, false},
      {WebRequest::FileUrl(world.dataDir() / "absent.mid"), "Couldn't open file", true, false},
      {refused, "Failed to connect to 127.0.0.1 port", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    WebRequest request(c.url);
    Run(request);
    EXPECT_FALSE(request.succeeded());
    if (c.prefixOnly) {
      // With a start position of 0, rfind can match only at the very beginning, so this is a test
      // for a prefix.
      EXPECT_EQ(request.error().rfind(c.error, 0), 0u) << request.error();
    } else {
      EXPECT_EQ(request.error(), c.error);
    }
    // The cases share one Network. The refused connection stands last because the unreachable
    // state it leaves would still hold for a case run after it.
    EXPECT_EQ(network().IsReachable(), !c.unreachableAfter);
  }
}

TEST_F(WebRequestTest, OtherSchemesFailAtOnce) {
  for (const char* url : {"ftp://127.0.0.1/a.mid", "gopher://x/", "/etc/passwd", ""}) {
    WebRequest request(url);
    // No step of the world follows: Send itself has to finish the request with its error.
    request.Send();
    EXPECT_TRUE(request.isDone()) << url;
    EXPECT_EQ(request.error().rfind("Unsupported URL scheme", 0), 0u) << request.error();
  }
  EXPECT_EQ(network().RunningCount(), 0u);
}

TEST_F(WebRequestTest, FileUrlReadsPathsWithReservedCharacters) {
  // A space, a percent sign, a hash and a question mark would change the meaning of a URL if left
  // bare; from the hash on, for instance, the rest would be taken as a fragment.
  std::filesystem::path path = world.dataDir() / "my songs" / "100% #1?.mid";
  ASSERT_TRUE(Storage::WriteFileAtomic(path, std::string_view("MThd")));
  WebRequest request(WebRequest::FileUrl(path));
  Run(request);
  EXPECT_TRUE(request.succeeded()) << request.error();
  EXPECT_EQ(request.text(), "MThd");
}

TEST_F(WebRequestTest, AbortStopsAStalledTransfer) {
  server.Serve("/stall", {.body = "never", .behaviour = testing::HttpBehaviour::StallAfterHeaders});
  WebRequest request(server.Url("/stall"));
  request.Send();
  // Waits until the server has seen the request, so that the abort meets a transfer under way and
  // not one still connecting.
  ASSERT_TRUE(world.StepUntilReal([&] { return server.CountRequests("/stall") == 1; }));
  world.Step(3);
  EXPECT_FALSE(request.isDone());
  request.Abort();
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.error(), "Request aborted");
  EXPECT_EQ(network().RunningCount(), 0u);
  server.Serve("/silent", {.behaviour = testing::HttpBehaviour::StallBeforeHeaders});
  {
    // Leaving the block destroys the request unfinished and without Abort; its transfer must stop
    // all the same.
    WebRequest dropped(server.Url("/silent"));
    dropped.Send();
    world.Step();
  }
  EXPECT_EQ(network().RunningCount(), 0u);
}

TEST_F(WebRequestTest, TrickledBodiesArriveWholeWithSteadyProgress) {
  std::string body(400, 'n');
  for (bool sendLength : {true, false}) {
    SCOPED_TRACE(sendLength ? "announced length" : "unknown length");
    // The 400 bytes come in ten pieces of 40 with pauses between them, which gives the loop below
    // a chance to see a partly received body.
    server.Serve("/slow", {.body = body,
                           .behaviour = testing::HttpBehaviour::Trickle,
                           .trickleBytes = 40,
                           .trickleMillis = 2,
                           .sendLength = sendLength});
    WebRequest request(server.Url("/slow"));
    request.Send();
    float last = 0;
    ASSERT_TRUE(world.StepUntilReal([&] {
      // Checked before the progress rules, because a finished request reports 1 even when no
      // length was announced, which would break the expectation of 0 below.
      if (request.isDone()) return true;
      EXPECT_GE(request.progress(), last);
      if (!sendLength) {
        EXPECT_EQ(request.progress(), 0.0f);
      }
      last = request.progress();
      return false;
    }));
    EXPECT_TRUE(request.succeeded()) << request.error();
    EXPECT_EQ(request.text(), body);
  }
}

TEST_F(WebRequestTest, BodiesPastTheCapFailWhileTheyArrive) {
  constexpr uint64_t cap = 4096;
  // Without an announced length, only counting the bytes as they arrive can tell that the cap is
  // passed, so both forms are tried.
  for (bool sendLength : {true, false}) {
    SCOPED_TRACE(sendLength ? "announced length" : "unknown length");
    server.Serve("/big", {.body = std::string(cap * 50, 'b'), .sendLength = sendLength});
    // Exactly 4096 bytes: the cap is inclusive, and only a longer body fails.
    server.Serve("/fits", {.body = std::string(cap, 'f'), .sendLength = sendLength});
    WebRequest big(server.Url("/big"));
    WebRequest fits(server.Url("/fits"));
    big.SetLimits({.maxBytes = cap});
    fits.SetLimits({.maxBytes = cap});
    Run(big);
    Run(fits);
    EXPECT_TRUE(big.tooLarge());
    EXPECT_EQ(big.error(), "the reply is larger than 4096 bytes");
    // What had arrived before the failure is dropped, so a caller cannot mistake a partial body
    // for a reply.
    EXPECT_TRUE(big.data().empty());
    EXPECT_TRUE(fits.succeeded()) << fits.error();
    EXPECT_FALSE(fits.tooLarge());
    EXPECT_EQ(fits.downloadedBytes(), cap);
  }
}

TEST_F(WebRequestTest, ATrickleEndsAtTheLowSpeedLimitOrTheDeadline) {
  // One byte every 20 ms is about 50 bytes a second, far under the limit of 1000, and the whole
  // body would take some 2000 seconds. Each case sets one limit, so its error text shows which one
  // ended the transfer.
  server.Serve("/trickle", {.body = std::string(100000, 't'),
                            .behaviour = testing::HttpBehaviour::Trickle,
                            .trickleBytes = 1,
                            .trickleMillis = 20});
  struct Case {
    WebLimits limits;
    std::string error;  // the start of curl's text
  };
  const Case cases[] = {
      {{.lowSpeedBytes = 1000, .lowSpeedSeconds = 1}, "Operation too slow"},
      {{.deadlineSeconds = 0.5}, "Operation timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    WebRequest request(server.Url("/trickle"));
    request.SetLimits(c.limits);
    Run(request);
    EXPECT_EQ(request.error().rfind(c.error, 0), 0u) << request.error();
    EXPECT_FALSE(request.tooLarge());
  }
}

TEST(WebRequestFakeTest, ProgressIsAFractionOfTheAnnouncedLength) {
  testing::TestWorld world;
  auto& fake = testing::FakeTransport::Install(world.engine());
  WebRequest known("http://host/known");
  WebRequest unknown("http://host/unknown");
  known.Send();
  unknown.Send();
  // 50 bytes of an announced 200 make the 0.25 expected below.
  fake.Receive("http://host/known", std::string(50, 'x'), 200);
  fake.Receive("http://host/unknown", std::string(50, 'x'));
  world.Step();
  EXPECT_FLOAT_EQ(known.progress(), 0.25f);
  EXPECT_EQ(unknown.progress(), 0.0f);
  EXPECT_FALSE(unknown.isDone());
  fake.Finish("http://host/unknown");
  world.Step();
  EXPECT_TRUE(unknown.succeeded());
  EXPECT_EQ(unknown.progress(), 1.0f);
}

TEST(WebRequestFakeTest, RequestsOutlivingTheirNetworkEndAborted) {
  testing::TestWorld world;
  // Built apart from the engine's own service, so that it can be destroyed while the request still
  // exists.
  auto network =
      std::make_unique<Network>(world.engine(), std::make_unique<testing::FakeTransport>());
  WebRequest request("http://host/a");
  request.Send(*network);
  // The request must be ended here, since its own destructor runs later, when this Network is
  // gone.
  network.reset();
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.error(), "Request aborted");
}

TEST(WebRequestFakeTest, ReachabilityFollowsConnectFailures) {
  testing::TestWorld world;
  auto& fake = testing::FakeTransport::Install(world.engine());
  Network& network = world.engine().Service<Network>();
  // Takes one request from Send to the ending passed in. The request dies with the call, so
  // whatever the checks see afterwards is kept by the Network.
  auto finish = [&](const std::function<void(const std::string&)>& end) {
    WebRequest request("http://host/x");
    request.Send();
    end(request.url());
    world.Step();
  };
  // The last argument says whether connecting failed. A transfer that broke off later leaves the
  // network reachable.
  finish([&](const std::string& url) { fake.Fail(url, "Transfer closed", false); });
  EXPECT_TRUE(network.IsReachable());
  finish([&](const std::string& url) { fake.Fail(url, "Could not resolve host", true); });
  EXPECT_FALSE(network.IsReachable());
  // Stops one second short of the window; the two seconds after it end one second past, and
  // reachability returns without a new request.
  world.StepSeconds(Network::UNREACHABLE_SECONDS - 1, 0.5);
  EXPECT_FALSE(network.IsReachable());
  world.StepSeconds(2, 0.5);
  EXPECT_TRUE(network.IsReachable());

  finish([&](const std::string& url) { fake.Fail(url, "Could not connect", true); });
  // Even a 503 proves that a server answered, so it clears the failure just before it at once,
  // without waiting for the window.
  finish([&](const std::string& url) { fake.Finish(url, 503); });
  EXPECT_TRUE(network.IsReachable());

  network.ForceReachable(false);
  EXPECT_FALSE(network.IsReachable());
  // An empty optional lifts the forced value and brings back the state the Network tracked itself.
  network.ForceReachable(std::nullopt);
  EXPECT_TRUE(network.IsReachable());
}

}  // namespace
}  // namespace keystride
