/*
 * Tests the downloader that fetches songs and other content and keeps versioned copies in the data
 * folder, listed in an index file. A test starts a request with Cache or Uncached, steps the world
 * until the returned Outcome has ended, then compares the reply, the index and the files on disk.
 * HttpTestServer answers over real connections, so those tests wait in real time; FakeTransport
 * delivers bytes when the test says so, which makes timing exact. A TestWorld has to be alive
 * during a request, and building a second one on the same folder plays a restart.
 */
#include "song/asset_downloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/io/storage.h"
#include "support/fake_transport.h"
#include "support/http_test_server.h"
#include "support/test_world.h"

namespace keystride {
namespace {

namespace fs = std::filesystem;
using testing::FakeTransport;
using testing::HttpTestServer;
using testing::TestWorld;

// Real-server tests step the manual clock faster than real time, so they switch the stall
// time-out off; the time-out itself is tested on the fake transport.
constexpr double NO_STALL = 1e9;

// What the callbacks of one request reported. A finished request has either an error or a body;
// endedAt is the engine's time at that moment and stays -1 until then.
struct Outcome {
  std::vector<float> progress;
  std::optional<std::string> error;
  std::optional<std::string> body;
  double endedAt = -1;
  // Asks whether a value is present, not what it holds, so an empty reply counts as ended too.
  bool ended() const { return error || body; }
};

// Fills in the three callbacks and returns the record they write to. Each callback shares
// ownership of it, so a late call still has somewhere to write when the test has dropped its own
// pointer.
std::shared_ptr<Outcome> Watch(AssetDownloader::ProgressCallback& progress,
                               AssetDownloader::FailCallback& fail,
                               AssetDownloader::FinishedCallback& finished) {
  auto outcome = std::make_shared<Outcome>();
  progress = [outcome](float fraction) { outcome->progress.push_back(fraction); };
  fail = [outcome](const std::string& error) {
    outcome->error = error;
    outcome->endedAt = Engine::Current().clock().Now();
  };
  finished = [outcome](const WebRequest& response) {
    outcome->body = response.text();
    outcome->endedAt = Engine::Current().clock().Now();
  };
  return outcome;
}

// Starts a download whose reply is kept, and returns before it ends. `hide` gives the copy a file
// name that does not show the address's own; `timeout` is the number of seconds without progress
// after which the request fails.
std::shared_ptr<Outcome> Cache(const std::string& url, int version, bool hide = true,
                               double timeout = NO_STALL, DownloadKind kind = DownloadKind::Song) {
  AssetDownloader::ProgressCallback progress;
  AssetDownloader::FailCallback fail;
  AssetDownloader::FinishedCallback finished;
  auto outcome = Watch(progress, fail, finished);
  AssetDownloader::Instance().DownloadAndCacheAsset(kind, url, version, progress, fail, finished,
                                                    hide, timeout);
  return outcome;
}

// Starts a download that leaves no copy and no index entry behind.
std::shared_ptr<Outcome> Uncached(const std::string& url,
                                  DownloadKind kind = DownloadKind::Record) {
  AssetDownloader::ProgressCallback progress;
  AssetDownloader::FailCallback fail;
  AssetDownloader::FinishedCallback finished;
  auto outcome = Watch(progress, fail, finished);
  AssetDownloader::Instance().DownloadAsset(kind, url, progress, fail, finished, NO_STALL);
  return outcome;
}

// Steps frames while real time passes, since the test servers answer at their own pace.
void AwaitEnd(TestWorld& world, const std::shared_ptr<Outcome>& outcome) {
  ASSERT_TRUE(world.StepUntilReal([&] { return outcome->ended(); }));
}

// A missing index reads as an empty one, so tests can ask before anything was stored. One that
// does not parse fails the test and then counts as empty.
DownloadedAssetDatabase ReadIndex(const fs::path& dataDir) {
  auto bytes = Storage::ReadFile(dataDir / AssetDownloader::INDEX_FILE_NAME);
  if (!bytes) return {};
  auto index = FromJsonText<DownloadedAssetDatabase>(std::string(bytes->begin(), bytes->end()));
  EXPECT_TRUE(index.has_value()) << "the index does not parse";
  return index.value_or(DownloadedAssetDatabase{});
}

// The marker keeps a missing file apart from an empty one and shows up plainly in a failed
// comparison.
std::string ReadText(const fs::path& path) {
  auto bytes = Storage::ReadFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

// The copies of a copy folder, without the entries kept beside them.
std::vector<std::string> CopiesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != AssetDownloader::ENTRY_SUFFIX)
      names.push_back(entry.path().filename());
  }
  // Directory order is unspecified, so the names are sorted to make lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// Lists files and folders directly inside `dir`. An empty result therefore means that not even the
// copy folder was created.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Collects log lines for the duration of a test.
class LogLines {
 public:
  LogLines() {
    // The listener holds a pointer to this object, which is why the destructor has to remove it.
    id_ = Log::AddListener([this](LogLevel, const std::string& text) { lines.push_back(text); });
  }
  ~LogLines() { Log::RemoveListener(id_); }
  std::vector<std::string> lines;

 private:
  int id_;
};

TEST(AssetDownloaderTest, LocalFilesAreReadOnlyUnderTheConfiguredContentFolder) {
  TestWorld world;
  testing::TempDir content;
  ASSERT_TRUE(Storage::WriteFileAtomic(content.path() / "songs" / "a.mid", "local song"));
  ASSERT_TRUE(Storage::WriteFileAtomic(world.dataDir() / "secret", "player data"));
  struct Case {
    std::string url;
    std::string error;
  };
  // No content address is set yet, so a file address has no folder to lie under and a bare path
  // has no server to go to. Both ways of downloading must refuse them with the same text.
  const Case refused[] = {
      {WebRequest::FileUrl(world.dataDir() / "secret"), "refused address "},
      {"ftp://host/a.mid", "refused address "},
      {"/songs/a.mid", "no content server for "},
  };
  for (const Case& c : refused) {
    auto cached = Cache(c.url, 1);
    auto uncached = Uncached(c.url);
    AwaitEnd(world, cached);
    AwaitEnd(world, uncached);
    EXPECT_EQ(cached->error, c.error + c.url);
    EXPECT_EQ(uncached->error, c.error + c.url);
  }
  EXPECT_TRUE(ReadIndex(world.dataDir()).assets.empty());

  // From here a path is looked up inside this folder. The player's file lies outside it and stays
  // refused, although it is a file address as well.
  AssetDownloader::Instance().SetContentURL(WebRequest::FileUrl(content.path()));
  auto local = Cache("/songs/a.mid", 1);
  AwaitEnd(world, local);
  EXPECT_EQ(local->body, "local song");
  auto outside = Cache(WebRequest::FileUrl(world.dataDir() / "secret"), 1);
  AwaitEnd(world, outside);
  EXPECT_TRUE(outside->error);
}

TEST(AssetDownloaderTest, APathIsFetchedFromTheContentServerAndAWholeAddressAsItIs) {
  TestWorld world;
  HttpTestServer content;
  HttpTestServer other;
  content.Serve("/songs/a.mid", 200, "from the content server");
  other.Serve("/b.mid", 200, "from elsewhere");
  AssetDownloader::Instance().SetContentURL(content.Url(""));
  // A path is appended to the content address, while a whole address goes to the server it names.
  auto path = Cache("/songs/a.mid", 1);
  auto whole = Uncached(other.Url("/b.mid"));
  AwaitEnd(world, path);
  AwaitEnd(world, whole);
  EXPECT_EQ(path->body, "from the content server");
  EXPECT_EQ(whole->body, "from elsewhere");
  // The copy is kept under the whole address, so another server's song of that path is not it.
  EXPECT_EQ(ReadIndex(world.dataDir()).assets.count(content.Url("/songs/a.mid")), 1u);
}

TEST(AssetDownloaderTest, CopiesAreReadBackWithoutTheNetworkAcrossRestarts) {
  // Declared outside both worlds, so the folder outlives the first and is there for the second.
  testing::TempDir data;
  auto server = std::make_unique<HttpTestServer>();
  server->Serve("/songs/a.mid", 200, "song-a");
  const std::string url = server->Url("/songs/a.mid");
  {
    TestWorld world(data.path());
    auto first = Cache(url, 3);
    AwaitEnd(world, first);
    ASSERT_EQ(first->body, "song-a") << first->error.value_or("");

    DownloadedAssetItem item = ReadIndex(data.path()).assets.at(url);
    EXPECT_EQ(item.url, url);
    EXPECT_EQ(item.version, 3);
    // The index stores the path relative to the data folder, which lets the copies be found again
    // after the folder has moved.
    EXPECT_EQ(fs::path(item.localPath).parent_path(), AssetDownloader::COPY_FOLDER);
    EXPECT_EQ(item.localPath.find("a.mid"), std::string::npos) << "the name is hidden";
    EXPECT_EQ(ReadText(data.path() / item.localPath), "song-a");
    EXPECT_GT(item.dateCreated, 0);
    EXPECT_LE(item.dateCreated, world.clock().UtcMillis());

    // Reading a copy back must write nothing: the same files, an untouched index and still a
    // single request at the server.
    auto files = FilesIn(data.path());
    auto indexTime = fs::last_write_time(data.path() / AssetDownloader::INDEX_FILE_NAME);
    auto again = Cache(url, 3);
    AwaitEnd(world, again);
    EXPECT_EQ(again->body, "song-a");
    EXPECT_EQ(server->CountRequests("/songs/a.mid"), 1u);
    EXPECT_EQ(FilesIn(data.path()), files);
    EXPECT_EQ(fs::last_write_time(data.path() / AssetDownloader::INDEX_FILE_NAME), indexTime);
  }
  // With the server gone, the body can come only from the copy on disk.
  server.reset();
  TestWorld restarted(data.path());
  auto afterRestart = Cache(url, 3);
  AwaitEnd(restarted, afterRestart);
  EXPECT_EQ(afterRestart->body, "song-a") << afterRestart->error.value_or("");
}

TEST(AssetDownloaderTest, ADamagedIndexIsSetAsideAndRebuiltFromTheCopies) {
  testing::TempDir data;
  auto server = std::make_unique<HttpTestServer>();
  server->Serve("/a.mid", 200, "song-a");
  server->Serve("/b.mid", 200, "song-b");
  const std::string a = server->Url("/a.mid"), b = server->Url("/b.mid");
  {
    TestWorld world(data.path());
    AwaitEnd(world, Cache(a, 2));
    AwaitEnd(world, Cache(b, 3));
  }
  // Nothing can be fetched from here on, so both songs have to come from their copies.
  server.reset();
  const fs::path index = data.path() / AssetDownloader::INDEX_FILE_NAME;
  const fs::path copies = data.path() / AssetDownloader::COPY_FOLDER;
  const auto kept = FilesIn(copies);
  // Cut off in the middle of an address, as an interrupted write would leave it.
  ASSERT_TRUE(Storage::WriteFileAtomic(index, std::string_view("{\"assets\": {\"http://")));
  // A file in the copy folder with no entry beside it, so nothing tells which address it belongs
  // to.
  ASSERT_TRUE(Storage::WriteFileAtomic(copies / "left-over", std::string_view("no entry")));

  // Set up before the world, so that a line logged as soon as the index is read is caught.
  LogLines log;
  TestWorld restarted(data.path());
  auto fromA = Cache(a, 2);
  // The versions differ on purpose: a rebuild that lost them would ask the stopped server again
  // and fail.
  auto fromB = Cache(b, 3);
  AwaitEnd(restarted, fromA);
  AwaitEnd(restarted, fromB);
  EXPECT_EQ(fromA->body, "song-a");
  EXPECT_EQ(fromB->body, "song-b");
  // The damaged text is kept next to the index, byte for byte.
  EXPECT_EQ(ReadText(data.path() / (std::string(AssetDownloader::INDEX_FILE_NAME) + ".unreadable")),
            "{\"assets\": {\"http://");
  EXPECT_EQ(log.lines.at(0).rfind("The download index does not read; it was set aside", 0), 0u);
  EXPECT_EQ(ReadIndex(data.path()).assets.size(), 2u);
  EXPECT_EQ(FilesIn(copies), kept) << "the copy no entry names is removed";
}

TEST(AssetDownloaderTest, AMovedDataFolderKeepsItsCopies) {
  testing::TempDir root;
  const fs::path before = root.path() / "before", after = root.path() / "after";
  auto server = std::make_unique<HttpTestServer>();
  server->Serve("/a.mid", 200, "song-a");
  const std::string url = server->Url("/a.mid");
  std::string name;
  fs::create_directories(before);
  {
    TestWorld world(before);
    AwaitEnd(world, Cache(url, 1));
    name = fs::path(ReadIndex(before).assets.at(url).localPath).filename();
  }
  server.reset();
  // Moved while no world is open, so nothing still holds the old place.
  fs::rename(before, after);
  // As written now, and as an older game wrote it: the full path of the folder's old place.
  for (const std::string& stored : {"downloads/" + name, (before / "downloads" / name).string()}) {
    SCOPED_TRACE(stored);
    DownloadedAssetDatabase index;
    index.assets[url] = {url, stored, 1, 0};
    ASSERT_TRUE(
        Storage::WriteFileAtomic(after / AssetDownloader::INDEX_FILE_NAME, ToJsonText(index)));
    // The second form names a folder that no longer exists. The copy is still found, by its file
    // name in the new folder, and the server is gone, so no fetch could stand in for it.
    TestWorld world(after);
    auto outcome = Cache(url, 1);
    AwaitEnd(world, outcome);
    EXPECT_EQ(outcome->body, "song-a");
  }
}

TEST(AssetDownloaderTest, NewVersionOrVanishedCopyIsFetchedAgain) {
  TestWorld world;
  HttpTestServer server;
  const std::string url = server.Url("/config.json");
  server.Serve("/config.json", 200, "v1");
  AwaitEnd(world, Cache(url, 1));
  const fs::path oldCopy = world.dataDir() / ReadIndex(world.dataDir()).assets.at(url).localPath;

  server.Serve("/config.json", 200, "v2");
  auto second = Cache(url, 2);
  // Cache has started the request but no frame has run, so the reply cannot have arrived.
  EXPECT_EQ(ReadText(oldCopy), "v1") << "the old copy stays until the new one replaces it";
  AwaitEnd(world, second);
  EXPECT_EQ(second->body, "v2");
  DownloadedAssetItem item = ReadIndex(world.dataDir()).assets.at(url);
  EXPECT_EQ(item.version, 2);
  // The file name does not depend on the version, so a new version takes the place of the old
  // copy.
  EXPECT_EQ(world.dataDir() / item.localPath, oldCopy);
  EXPECT_EQ(ReadText(oldCopy), "v2");

  fs::remove(oldCopy);
  // The index still lists version 2, but its file is gone, so the entry alone is not enough and
  // the song is fetched.
  auto third = Cache(url, 2);
  AwaitEnd(world, third);
  EXPECT_EQ(third->body, "v2");
  // One request for version 1, one for version 2 and one for the vanished copy.
  EXPECT_EQ(server.CountRequests("/config.json"), 3u);
  EXPECT_EQ(ReadText(oldCopy), "v2");
}

TEST(AssetDownloaderTest, ACopySetAsideIsKeptApartAndFetchedAgainAtTheSameVersion) {
  TestWorld world;
  HttpTestServer server;
  const std::string url = server.Url("/store.csv");
  server.Serve("/store.csv", 200, "table");
  AwaitEnd(world, Cache(url, 4));
  const std::string copy =
      (world.dataDir() / ReadIndex(world.dataDir()).assets.at(url).localPath).string();
  // Written behind the downloader's back: the index still lists version 4 and would go on serving
  // the damaged text.
  ASSERT_TRUE(Storage::WriteFileAtomic(copy, std::string_view("damaged")));

  // Moves the copy to a name of its own and drops the index entry. Without the second step, asking
  // for version 4 again would not reach the server.
  AssetDownloader::Instance().SetAside(url);
  EXPECT_EQ(ReadText(copy + ".unreadable"), "damaged");
  EXPECT_EQ(ReadIndex(world.dataDir()).assets.count(url), 0u);
  auto again = Cache(url, 4);
  AwaitEnd(world, again);
  EXPECT_EQ(again->body, "table");
  EXPECT_EQ(server.CountRequests("/store.csv"), 2u);
}

TEST(AssetDownloaderTest, TimeOutMeasuresAStallNotTheTransfer) {
  TestWorld world;
  FakeTransport& fake = FakeTransport::Install(world.engine());
  const std::string known = "http://host/known.mid", unknown = "http://host/unknown.mid",
                    stalled = "http://host/stalled.mid";
  // All three give up after 15 seconds without progress. The known one will be told its full
  // length, the unknown one will not.
  auto slowKnown = Cache(known, 1, true, 15);
  auto slowUnknown = Cache(unknown, 1, true, 15);
  auto stall = Cache(stalled, 1, true, 15);

  const double dt = 0.125;  // exact in binary; every frame passes a 0.1 s poll
  world.StepSeconds(2, dt);
  fake.Receive(stalled, "x", 100);  // its last progress, seen by the poll at 2.125 s
  // The slow transfers run for 42 seconds in all, far past the 15 allowed, but their longest gap
  // is 5.
  for (int i = 1; i <= 8; ++i) {    // 40 s, a byte every 5 s for the slow ones
    fake.Receive(known, "x", 8);
    fake.Receive(unknown, "x");
    world.StepSeconds(5, dt);
  }
  EXPECT_EQ(stall->error, "Request timed out");
  // The count starts at the poll that saw the last byte, not at the byte itself, so the request
  // ends at 17.125 seconds. Frames of 0.125 hit that time exactly.
  EXPECT_DOUBLE_EQ(stall->endedAt, 2.125 + 15);
  EXPECT_EQ(fake.Find(stalled), nullptr) << "the stalled transfer is abandoned";

  ASSERT_FALSE(slowKnown->ended());
  ASSERT_FALSE(slowUnknown->ended());
  // Eight of eight bytes make 1.0. Without a length no fraction can be worked out, so the other
  // stays at 0.
  EXPECT_FLOAT_EQ(slowKnown->progress.back(), 1.0f);
  EXPECT_EQ(slowUnknown->progress.back(), 0.0f);
  fake.Finish(known);
  fake.Finish(unknown);
  world.Step(3, dt);
  EXPECT_EQ(slowKnown->body, "xxxxxxxx");
  EXPECT_EQ(slowUnknown->body, "xxxxxxxx");
  auto index = ReadIndex(world.dataDir());
  // The abandoned transfer leaves neither an index entry nor a copy.
  EXPECT_EQ(index.assets.count(stalled), 0u);
  EXPECT_EQ(index.assets.size(), 2u);
  EXPECT_EQ(CopiesIn(world.dataDir() / AssetDownloader::COPY_FOLDER).size(), 2u);
}

TEST(AssetDownloaderTest, TheTimeOutCountsWallTimeNotSimulatedFrames) {
  TestWorld world;
  auto wallClock = std::make_unique<ManualClock>();
  ManualClock& wall = *wallClock;
  // The clock takes ownership of the wall clock, and `wall` goes on referring to it. It stands
  // still until the test advances it.
  world.clock().SetWallClock(std::move(wallClock));
  FakeTransport& fake = FakeTransport::Install(world.engine());
  const std::string url = "http://host/a.mid";
  auto outcome = Cache(url, 1, true, 15);
  // 200 frames make 100 simulated seconds, over six times the limit, while no wall time passes, so
  // the request must still be waiting.
  world.StepSeconds(100, 0.5);  // frames far faster than the server's real seconds
  EXPECT_FALSE(outcome->ended());
  wall.Advance(15);
  // Two frames give the downloader its chance to look at the clock and give up.
  world.Step(2, 0.5);
  EXPECT_EQ(outcome->error, "Request timed out");
  EXPECT_EQ(fake.Find(url), nullptr);
}

TEST(AssetDownloaderTest, RepliesPastTheirKindsCapFailWithALineOfTheirOwn) {
  TestWorld world;
  HttpTestServer server;
  const std::string url = server.Url("/endless");
  struct Case {
    DownloadKind kind;
    uint64_t cap;
    bool cached;
  };
  // One kind is fetched without a copy and the other with one, so the cap is checked on both
  // paths.
  const Case cases[] = {
      {DownloadKind::Record, AssetDownloader::RECORD_MAX_BYTES, false},
      {DownloadKind::Song, AssetDownloader::SONG_MAX_BYTES, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    // One byte over the cap, with no length announced, so the limit has to act on the bytes as
    // they arrive.
    server.Serve("/endless", {.body = std::string(c.cap + 1, 'x'), .sendLength = false});
    LogLines log;
    auto outcome = c.cached ? Cache(url, 1, true, NO_STALL, c.kind) : Uncached(url, c.kind);
    AwaitEnd(world, outcome);
    EXPECT_EQ(outcome->error, "the reply is larger than " + std::to_string(c.cap) + " bytes");
    // The whole list is compared, so no general download error may be logged beside this line.
    EXPECT_EQ(log.lines, std::vector<std::string>{"Download too large: " + url + " is over " +
                                                  std::to_string(c.cap) + " bytes"});
  }
  // Not even the cached kind leaves part of a reply behind.
  EXPECT_TRUE(FilesIn(world.dataDir()).empty());
}

TEST(AssetDownloaderTest, FailuresAreReportedLoggedAndNeverCached) {
  TestWorld world;
  HttpTestServer server;
  server.Serve("/broken.csv", 500, "<html>trace</html>");
  struct Case {
    std::string url;
    std::string error;  // the start of the text for curl's own
  };
  // Two answers with an error status and one address where nothing listens, so both the server's
  // errors and the transport's are covered.
  const Case cases[] = {
      {server.Url("/missing.mid"), "HTTP 404 Not Found"},
      {server.Url("/broken.csv"), "HTTP 500 Internal Server Error"},
      {"http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/a.mid",
       "Failed to connect to 127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    LogLines log;
    auto outcome = Cache(c.url, 1);
    AwaitEnd(world, outcome);
    ASSERT_TRUE(outcome->error);
    // Compares the start alone, since the text for a failed connection goes on with details that
    // vary.
    EXPECT_EQ(outcome->error->rfind(c.error, 0), 0u) << *outcome->error;
    // The 500 reply has a page of its own, which must not be passed on as content.
    EXPECT_FALSE(outcome->body);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Download error: " + *outcome->error),
              log.lines.end());
  }
  EXPECT_TRUE(FilesIn(world.dataDir()).empty());
}

TEST(AssetDownloaderTest, PlainNamesThatWouldEscapeAreMadeSafe) {
  TestWorld world;
  FakeTransport& fake = FakeTransport::Install(world.engine());
  // With `hide` off, the copy's name comes from the last part of the address. These parts are
  // empty, made of dots and a percent sign, or contain backslashes, a control character or a
  // colon; the last is the index's own name.
  const std::string urls[] = {
      "http://host/plain.mid",  // used as it is
      "http://host/",
      "http://host/.%.",
      "http://host/..\\..\\evil.mid",
      "http://host/bad\x01name.mid",
      "http://host/c:evil.mid",
      std::string("http://host/") + AssetDownloader::INDEX_FILE_NAME,
  };
  for (const std::string& url : urls) {
    auto outcome = Cache(url, 1, false, 15);
    // The body is the address itself, so a copy stored under the wrong entry shows at once.
    fake.Receive(url, url);
    fake.Finish(url);
    world.StepUntil([&] { return outcome->ended(); });
    ASSERT_EQ(outcome->body, url);
  }
  auto index = ReadIndex(world.dataDir());
  ASSERT_EQ(index.assets.size(), std::size(urls));
  EXPECT_EQ(fs::path(index.assets.at(urls[0]).localPath).filename(), "plain.mid");
  for (const auto& [url, item] : index.assets) {
    SCOPED_TRACE(url);
    fs::path path = world.dataDir() / item.localPath;
    EXPECT_EQ(path.parent_path(), world.dataDir() / AssetDownloader::COPY_FOLDER);
    EXPECT_TRUE(Storage::IsSafeName(path.filename().string()));
    EXPECT_EQ(ReadText(path), url);
  }
  // As many files as addresses: no two of them were given the same name.
  EXPECT_EQ(CopiesIn(world.dataDir() / AssetDownloader::COPY_FOLDER).size(), std::size(urls));
}

TEST(AssetDownloaderTest, StoredPathsOutsideTheFolderAreNeitherReadNorDeleted) {
  testing::TempDir data;
  testing::TempDir elsewhere;
  fs::path victim = elsewhere.path() / "victim";
  ASSERT_TRUE(Storage::WriteFileAtomic(victim, std::string_view("keep me")));
  std::string dir = data.path().string();
  DownloadedAssetDatabase planted;
  // Adds an entry at version 1 that points wherever the case wants, as if an earlier run had
  // stored it.
  auto plant = [&](const std::string& url, const std::string& localPath) {
    planted.assets[url] = {url, localPath, 1, 0};
  };
  plant("http://host/outside", victim.string());
  // Begins with the data folder's path but leads out of it through "..", so comparing the start of
  // the text would not be enough.
  plant("http://host/dotdot",
        dir + "/../" + fs::relative(victim, data.path().parent_path()).string());
  plant("http://host/index", dir + "/" + AssetDownloader::INDEX_FILE_NAME);
  // A plain file of the data folder that is not a copy: the player's profile.
  const fs::path profile = data.path() / "lkh456";
  ASSERT_TRUE(Storage::WriteFileAtomic(profile, std::string_view("player")));
  plant("http://host/profile", profile.string());
  ASSERT_TRUE(Storage::WriteFileAtomic(data.path() / AssetDownloader::INDEX_FILE_NAME,
                                       ToJsonText(planted)));

  TestWorld world(data.path());
  FakeTransport& fake = FakeTransport::Install(world.engine());
  // Version 1 matches the planted entries, so accepting their paths would mean reading those files
  // without a fetch. Version 2 replaces what is stored, the point at which an old copy would be
  // overwritten or deleted.
  for (int version : {1, 2}) {
    for (const auto& [url, item] : planted.assets) {
      SCOPED_TRACE(url + " v" + std::to_string(version));
      auto outcome = Cache(url, version);
      ASSERT_NE(fake.Find(url), nullptr) << "fetched from its address";
      fake.Receive(url, "fresh");
      fake.Finish(url);
      world.StepUntil([&] { return outcome->ended(); });
      EXPECT_EQ(outcome->body, "fresh");
      EXPECT_EQ(ReadText(victim), "keep me");
      EXPECT_EQ(ReadText(profile), "player");
    }
  }
  // The fetches have also replaced the planted paths with places in the copy folder.
  for (const auto& [url, item] : ReadIndex(data.path()).assets) {
    EXPECT_EQ(fs::path(item.localPath).parent_path(), AssetDownloader::COPY_FOLDER) << url;
  }
}

TEST(AssetDownloaderTest, SameNamedAddressesNeverShareACopy) {
  TestWorld world;
  HttpTestServer server;
  server.Serve("/x/song.mid", 200, "x");
  server.Serve("/y/song.mid", 200, "y");
  const std::string x = server.Url("/x/song.mid"), y = server.Url("/y/song.mid");

  AwaitEnd(world, Cache(x, 1));
  AwaitEnd(world, Cache(y, 1));
  auto index = ReadIndex(world.dataDir());
  // Hidden names tell the two addresses apart although both end in song.mid.
  EXPECT_NE(index.assets.at(x).localPath, index.assets.at(y).localPath);

  // Plain names collide; the later download takes the copy, the earlier address fetches again.
  AwaitEnd(world, Cache(x, 2, false));
  // Both plain names are song.mid, so this overwrites the copy of x. Asking for x again must fetch
  // it and not return the "y" now in the file.
  AwaitEnd(world, Cache(y, 2, false));
  auto fromX = Cache(x, 2, false);
  AwaitEnd(world, fromX);
  EXPECT_EQ(fromX->body, "x");
  // Version 1, version 2 and the fetch after its copy was taken over.
  EXPECT_EQ(server.CountRequests("/x/song.mid"), 3u);
}

TEST(AssetDownloaderTest, DownloadAssetKeepsNothingAndLogsNothing) {
  TestWorld world;
  HttpTestServer server;
  server.Serve("/version.json", 200, "{}");
  LogLines log;
  AwaitEnd(world, Uncached(server.Url("/version.json")));
  auto second = Uncached(server.Url("/version.json"));
  AwaitEnd(world, second);
  EXPECT_EQ(second->body, "{}");
  // The same address asked for twice is fetched twice, as no copy was kept from the first time.
  EXPECT_EQ(server.CountRequests("/version.json"), 2u);

  auto missing = Uncached(server.Url("/gone.json"));
  AwaitEnd(world, missing);
  EXPECT_EQ(missing->error, "HTTP 404 Not Found");
  EXPECT_TRUE(FilesIn(world.dataDir()).empty());
  // Not even the 404 is logged: the error goes to the caller alone, whereas a cached download also
  // writes a log line.
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace keystride
