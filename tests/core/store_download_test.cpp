/*
 * Runs the catalogue download against a local HTTP server, or a fake transport where exact timing
 * matters, and checks which catalogue the game manager ends up holding: the downloaded one, the
 * saved copy or the packaged table. A test first arranges the versions record, the saved file and
 * the server's answer, since the task reads them while it runs. It then steps the world until the
 * task ends and looks at the song count, version, log and file on disk. Differing song counts tell
 * the sources apart: two are packaged, a saved copy has one, and a full download has mostly three.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/digest.h"
#include "core/game_manager.h"
#include "platform/net/network.h"
#include "platform/time/scheduler.h"
#include "player_data_fixture.h"
#include "support/fake_transport.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

namespace fs = std::filesystem;
using testing::HttpBehaviour;
using testing::HttpRoute;
using testing::LogCapture;

// The first message means the transfer itself failed; the second means a body arrived with a
// success status but was refused, whether for its text, its size or its hash.
const char* kFailed = "Failed to download game data from the Internet, using local game store data";
const char* kUnparsed = "Could not de-serialize game data downloaded from server";

// The packaged catalogue holds two songs; the versions record says the catalogue is version 6.
class StoreDownloadTest : public testing::OwnResourcesTest {
 protected:
  void SetUp() override {
    Resource("store.csv", testing::CatalogueText(2));
    game().SetVersionsData(std::make_shared<GameVersionModel>(GameVersionModel{.store = 6}));
    // Only the base address is set here; the task requests STORE_DATA_PATH below it, which is the
    // path the tests serve.
    game().SetContentURL(server.Url(""));
  }
  std::string SavedPath() const { return (data.path() / GameManager::STORE_DATA_FILE).string(); }
  // A saved copy of `songs` songs at catalogue version `version`.
  void SaveCopy(int songs, int version) {
    // The version is stamped after parsing so that it can differ from the record's 6: a catalogue
    // at version 4 after a download can only be this copy. A failed ASSERT leaves this helper
    // alone, not the test that called it.
    StoreDataModel copy;
    ASSERT_TRUE(GameManager::ParseStoreData(testing::CatalogueText(songs), copy));
    copy.version = version;
    ASSERT_TRUE(Storage::WriteFileAtomic(SavedPath(), ToJsonText(copy)));
  }
  // Runs the download task to its end; returns the game time it took.
  double Download() {
    double start = world.engine().time().time;
    TaskHandle task = Scheduler::Main(world.engine()).Start(game().DownloadStoreData());
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(world.StepUntilReal(
        [&] { return !Scheduler::Main(world.engine()).IsRunning(task); }, 30, 0.05));
    return world.engine().time().time - start;
  }
  // Both readers dereference the current catalogue, so they must not be called while it is null.
  size_t Songs() const { return GameManager::Instance().StoreData()->listAllSongs.size(); }
  int Version() const { return GameManager::Instance().StoreData()->version; }

  testing::HttpTestServer server;
  LogCapture log;
};

TEST_F(StoreDownloadTest, ADownloadedCatalogueReplacesTheSavedCopyAndEndsAtOnce) {
  SaveCopy(1, 4);
  server.Serve(GameManager::STORE_DATA_PATH, 200, testing::CatalogueText(3));
  Download();
  EXPECT_EQ(Songs(), 3u);
  EXPECT_EQ(Version(), 6);
  EXPECT_TRUE(log.Has("Successfully download store data"));
  EXPECT_TRUE(log.Has("New game store data loaded, version: 6"));
  // Read back from disk, because the checks above would also pass if the new catalogue were held
  // only in memory.
  auto saved = FileUtilities::DeserializeObjectFromFile<StoreDataModel>(SavedPath(), "", true);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->listAllSongs.size(), 3u);
  EXPECT_EQ(saved->listHotSongs.size(), 1u);
  EXPECT_EQ(saved->version, 6);
}

TEST_F(StoreDownloadTest, FailedDownloadsFallBackToTheSavedCopyUnchanged) {
  struct Case {
    const char* name;
    HttpRoute route;
    const char* logged;
  };
  const Case cases[] = {
      {"error status", HttpRoute{.status = 503, .body = "busy"}, kFailed},
      {"error page sent as a success", HttpRoute{.status = 200, .body = "<html>sorry</html>"},
       kUnparsed},
      {"catalogue without songs", HttpRoute{.status = 200, .body = testing::CatalogueText(0)},
       kUnparsed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveCopy(1, 4);
    // The raw bytes are kept so that even a rewrite with the same songs but another version would
    // show.
    auto before = Storage::ReadFile(SavedPath());
    server.Serve(GameManager::STORE_DATA_PATH, c.route);
    // The log gathers lines over the whole test; without this a message from an earlier case could
    // satisfy the check.
    log.lines.clear();
    Download();
    EXPECT_TRUE(log.Has(c.logged));
    EXPECT_EQ(Songs(), 1u);
    EXPECT_EQ(Version(), 4);  // the saved copy is taken as it is
    EXPECT_EQ(Storage::ReadFile(SavedPath()), before);
  }
}

TEST_F(StoreDownloadTest, ACatalogueUnlikeTheVersionsRecordIsNotInstalled) {
  // The search for the cut starts at size - 2, which steps over the newline ending the last row
  // and finds the one ending the row before it; the + 1 keeps that newline.
  const std::string whole = testing::CatalogueText(3);
  // Cut at the end of the second song's row: the rest still parses, to two songs.
  const std::string cut = whole.substr(0, whole.rfind('\n', whole.size() - 2) + 1);
  // Both words have six letters, so the size still matches and only the hash can tell the texts
  // apart.
  std::string altered = whole;
  altered.replace(altered.find("Author"), 6, "Writer");
  const auto size = static_cast<int64_t>(whole.size());
  const std::string hash = Digest::Sha256Hex(whole);
  struct Case {
    const char* name;
    GameVersionModel versions;
    const std::string& body;
    size_t songs;  // 1: not installed, the saved copy stays
  };
  const Case cases[] = {
      {"whole", {.store = 6, .storeSize = size, .storeSHA256 = hash}, whole, 3},
      {"cut on a row, by its size", {.store = 6, .storeSize = size}, cut, 1},
      {"cut on a row, by its hash", {.store = 6, .storeSHA256 = hash}, cut, 1},
      {"same size, other bytes", {.store = 6, .storeSize = size, .storeSHA256 = hash}, altered, 1},
      {"a record without them", {.store = 6}, cut, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveCopy(1, 4);
    game().SetVersionsData(std::make_shared<GameVersionModel>(c.versions));
    server.Serve(GameManager::STORE_DATA_PATH, 200, c.body);
    log.lines.clear();
    Download();
    EXPECT_EQ(Songs(), c.songs);
    // One song means the body was refused, so the message must appear in exactly those cases. With
    // neither size nor hash in the record there is nothing to compare, and the cut text is
    // installed with its two songs.
    EXPECT_EQ(log.Has(kUnparsed), c.songs == 1);
  }
}

TEST_F(StoreDownloadTest, AStalledServerTimesOutAfterFifteenSeconds) {
  server.Serve(
      GameManager::STORE_DATA_PATH,
      HttpRoute{.status = 200, .body = "x", .behaviour = HttpBehaviour::StallBeforeHeaders});
  double took = Download();
  EXPECT_TRUE(log.Has(kFailed));
  EXPECT_GE(took, GameManager::DOWNLOAD_TIMEOUT);
  // The extra second leaves room for the fallback's quarter-second wait and the polling steps.
  EXPECT_LT(took, GameManager::DOWNLOAD_TIMEOUT + 1);
  // No saved copy: the packaged table, at the versions record's catalogue version.
  EXPECT_EQ(Songs(), 2u);
  EXPECT_EQ(Version(), 6);
  EXPECT_FALSE(fs::exists(SavedPath()));
}

TEST_F(StoreDownloadTest, AServerSendingAByteASecondIsGivenUpWithinTheTimeOut) {
  // The server spaces its bytes in real time, so the limit must run on the real clock too. Steady
  // bytes would keep resetting a limit on idle time; only one on the whole transfer ends this.
  world.clock().SetWallClock(std::make_unique<RealClock>());
  server.Serve(GameManager::STORE_DATA_PATH, HttpRoute{.body = testing::CatalogueText(3),
                                                       .behaviour = HttpBehaviour::Trickle,
                                                       .trickleMillis = 1000});
  const double start = world.clock().WallNow();
  Download();
  EXPECT_LT(world.clock().WallNow() - start, GameManager::DOWNLOAD_TIMEOUT + 1);
  EXPECT_TRUE(log.Has(kFailed));
  EXPECT_EQ(Songs(), 2u);
}

TEST_F(StoreDownloadTest, ADownServerOrNoNetworkUsesTheLocalCatalogue) {
  game().SetContentURL("http://127.0.0.1:" + std::to_string(testing::HttpTestServer::UnusedPort()));
  Download();
  EXPECT_TRUE(log.Has(kFailed));
  EXPECT_EQ(Songs(), 2u);

  world.engine().Service<Network>().ForceReachable(false);
  game().SetContentURL(server.Url(""));
  server.Serve(GameManager::STORE_DATA_PATH, 200, testing::CatalogueText(3));
  Download();
  EXPECT_TRUE(log.Has("Can not connect to the Internet, using local game store data"));
  // Two songs would result from a failed request as well; the zero count shows that none was sent.
  EXPECT_EQ(server.CountRequests(GameManager::STORE_DATA_PATH), 0u);
  EXPECT_EQ(Songs(), 2u);
}

TEST_F(StoreDownloadTest, OnlyTheFallbackWaitsAQuarterSecond) {
  testing::FakeTransport& transport = testing::FakeTransport::Install(world.engine());
  const std::string url = server.Url(GameManager::STORE_DATA_PATH);
  struct Case {
    const char* name;
    std::function<void()> answer;
    // Game time from the answer to the end of the task, which includes the download's polling.
    double atLeast, below;
  };
  const Case cases[] = {
      {"success",
       [&] {
         transport.Receive(url, testing::CatalogueText(1));
         transport.Finish(url);
       },
       0, GameManager::STORE_FALLBACK_WAIT},
      {"transport error", [&] { transport.Fail(url, "Connection reset"); },
       GameManager::STORE_FALLBACK_WAIT, 2 * GameManager::STORE_FALLBACK_WAIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scheduler& scheduler = Scheduler::Main(world.engine());
    TaskHandle task = scheduler.Start(game().DownloadStoreData());
    // The request must have reached the transport before it can be answered.
    ASSERT_TRUE(world.StepUntil([&] { return transport.Find(url) != nullptr; }, 10));
    c.answer();
    // Timed from the answer, so the frames spent issuing the request do not count against the
    // bounds.
    double answered = world.engine().time().time;
    ASSERT_TRUE(world.StepUntil([&] { return !scheduler.IsRunning(task); }, 100));
    double took = world.engine().time().time - answered;
    EXPECT_GE(took, c.atLeast);
    EXPECT_LT(took, c.below);
  }
}

TEST_F(StoreDownloadTest, LocalLoadFallsBackFromAMalformedCopyToThePackagedTable) {
  // Valid JSON, but the version is text where a number belongs. These are the 15 bytes expected on
  // disk below.
  ASSERT_TRUE(Storage::WriteFileAtomic(SavedPath(), std::string_view("{\"version\":\"x\"}")));
  game().LoadStoreDataFromLocal();
  EXPECT_EQ(Songs(), 2u);
  EXPECT_EQ(Version(), 6);
  EXPECT_EQ(Storage::ReadFile(SavedPath())->size(), 15u);  // the table is never copied to disk

  // The malformed copy is still on disk, so now both sources fail and an empty catalogue at
  // version 0 replaces the earlier two songs.
  Resource("store.csv", "ID,name\n1,x\n");
  game().LoadStoreDataFromLocal();
  EXPECT_TRUE(log.Has("Could not de-serialize store data"));
  EXPECT_EQ(Songs(), 0u);
  EXPECT_EQ(Version(), 0);

  fs::remove(resources.path() / "store.csv");
  game().LoadStoreDataFromLocal();
  EXPECT_EQ(Songs(), 0u);
}

// Saving a null catalogue must neither dereference it nor leave an empty file behind.
TEST_F(StoreDownloadTest, NothingIsSavedWithoutACatalogue) {
  game().SetStoreData(nullptr);
  game().SaveStoreData();
  EXPECT_FALSE(fs::exists(SavedPath()));
}

}  // namespace
}  // namespace keystride
