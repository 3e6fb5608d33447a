/*
 * Events logged through the analytics service are expected in a log file as one JSON object per
 * line and, when a collector address is set, in batched posts to a local HTTP server. The fixture
 * joins a stepped test world to that server. A test calls Collect before Log, because events
 * logged without a collector are not queued for posting. Posting runs over a real connection, so
 * the tests step the world until the server has counted a request and then inspect what it
 * received.
 */
#include "platform/analytics/analytics_journal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/io/json_record.h"
#include "platform/io/settings.h"
#include "platform/io/storage.h"
#include "support/http_test_server.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// A last line without a line feed still counts as a line, which is how the cut record shows up. A
// file that can't be opened gives no lines.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsJournalTest : public ::testing::Test {
 protected:
  Analytics& analytics() { return world.engine().Service<Analytics>(); }
  // The cast is to a reference, so a different analytics service would throw std::bad_cast here.
  AnalyticsJournal& journal() { return dynamic_cast<AnalyticsJournal&>(analytics()); }
  std::string LogPath() {
    return world.engine().Service<Storage>().WritablePath(AnalyticsJournal::LOG_FILE);
  }
  void Collect(int status = 200) {
    server.Serve("/collect", status, "");
    world.engine().Service<Settings>().SetString(AnalyticsJournal::COLLECTOR_URL_KEY,
                                                 server.Url("/collect"));
  }
  // Numbering starts again at e0 on each call.
  void Log(int n) {
    for (int i = 0; i < n; ++i)
      analytics().LogEvent({"e" + std::to_string(i), {{"n", int64_t{i}}}});
  }
  // Steps until the collector got `count` posts, or a few seconds of real time pass.
  bool AwaitPosts(size_t count) {
    // The count is a total for the whole test, so a second post is awaited with 2.
    return world.StepUntilReal([&] { return server.CountRequests("/collect") >= count; }, 5);
  }

  testing::TestWorld world;
  testing::HttpTestServer server;
};

TEST_F(AnalyticsJournalTest, EventsAreAppendedAsJsonLinesAfterACutLine) {
  // The file starts with a record cut off mid-key and no line feed. The next event must begin on a
  // line of its own, or it would be lost in the broken one.
  ASSERT_TRUE(Storage::WriteFileAtomic(LogPath(), std::string_view("{\"time\":1,\"eve")));
  // Times are in milliseconds: the 2.5 seconds appear as the final 2500 of 1767225602500.
  world.clock().Advance(2.5);
  analytics().LogEvent({"Buy Ingame Item", {{"Item Type", "life"}, {"Quantity", int64_t{5}}}});
  analytics().LogEvent({"Ads full show", {}});
  EXPECT_EQ(
      Lines(LogPath()),
      (std::vector<std::string>{
          "{\"time\":1,\"eve",
          R"({"time":1767225602500,"event":"Buy Ingame Item","parameters":{"Item Type":"life","Quantity":5}})",
          R"({"time":1767225602500,"event":"Ads full show","parameters":{}})"}));
  EXPECT_EQ(journal().queuedCount(), 0u);  // no collector configured
}

TEST_F(AnalyticsJournalTest, ACollectorGetsBatchesInOrder) {
  Collect();
  Log(3);
  // Three events are less than a batch, so they wait for the interval: nothing one second before
  // it ends, a post once that second has passed.
  world.StepSeconds(AnalyticsJournal::BATCH_SECONDS - 1, 0.5);
  EXPECT_EQ(server.CountRequests("/collect"), 0u);
  world.StepSeconds(1, 0.5);
  ASSERT_TRUE(AwaitPosts(1));
  Log(AnalyticsJournal::BATCH_SIZE);  // a full batch goes at once
  ASSERT_TRUE(AwaitPosts(2));

  auto posts = server.Requests();
  EXPECT_EQ(posts[0].method, "POST");
  EXPECT_EQ(posts[0].headers["content-type"], "application/json");
  auto first = Json::parse(posts[0].body);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[2]["event"], "e2");
  EXPECT_EQ(Json::parse(posts[1].body).size(), AnalyticsJournal::BATCH_SIZE);
  world.StepUntilReal([&] { return journal().queuedCount() == 0; }, 2);
  // Posted events stay in the file: the first 3 and then the full batch.
  EXPECT_EQ(Lines(LogPath()).size(), 3 + AnalyticsJournal::BATCH_SIZE);
}

TEST_F(AnalyticsJournalTest, AFailedBatchIsRetriedLaterWithWhatCameSince) {
  Collect(503);
  Log(AnalyticsJournal::BATCH_SIZE);
  ASSERT_TRUE(AwaitPosts(1));
  // The server counts a post before the journal has necessarily handled the 503, so give the
  // answer time to arrive before checking that the batch is queued.
  world.StepUntilReal([&] { return journal().queuedCount() == AnalyticsJournal::BATCH_SIZE; }, 2);
  EXPECT_EQ(journal().queuedCount(), AnalyticsJournal::BATCH_SIZE);
  Log(1);
  server.Serve("/collect", 200, "");
  world.StepSeconds(AnalyticsJournal::BATCH_SECONDS / 2, 0.5);
  EXPECT_EQ(server.CountRequests("/collect"), 1u);  // no retry before its time
  world.StepSeconds(AnalyticsJournal::BATCH_SECONDS / 2, 0.5);
  ASSERT_TRUE(AwaitPosts(2));
  auto retried = Json::parse(server.Requests()[1].body);
  // A retry may exceed BATCH_SIZE: the failed events go first and the newer one joins the same
  // post.
  ASSERT_EQ(retried.size(), AnalyticsJournal::BATCH_SIZE + 1);
  EXPECT_EQ(retried[0]["event"], "e0");
  // The last event is also e0, because the second Log call numbered from zero again.
  EXPECT_EQ(retried.back()["event"], "e0");
}

TEST_F(AnalyticsJournalTest, PausingPostsWhatIsQueued) {
  Collect();
  Log(2);
  world.engine().SetApplicationPaused(true);
  ASSERT_TRUE(AwaitPosts(1));
  EXPECT_EQ(Json::parse(server.Requests()[0].body).size(), 2u);
}

TEST_F(AnalyticsJournalTest, OnlyAnHttpCollectorIsPostedTo) {
  world.engine().Service<Settings>().SetString(AnalyticsJournal::COLLECTOR_URL_KEY,
                                               "file:///etc/passwd");
  // A full batch would go out at once to an accepted address; here nothing is even queued.
  Log(AnalyticsJournal::BATCH_SIZE);
  EXPECT_EQ(journal().queuedCount(), 0u);
}

}  // namespace
}  // namespace keystride
