/*
 * Runs the content script as a real local server, takes the catalogue and one song from it, then
 * stops it and loads both again. The first test world ends with its block, and a second one opens
 * the same data folder, so the catalogue and the song must come from what the first run saved
 * there. The server has to be stopped before the second part, or that part would prove nothing
 * about playing offline.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "core/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/time/scheduler.h"
#include "song/level_loader.h"
#include "song/save_binary_song_data_system.h"
#include "song/tile_preparer.h"
#include "support/http_test_server.h"
#include "support/test_world.h"

namespace keystride {
namespace {

namespace fs = std::filesystem;

// scripts/serve-content on a free loopback port, as a content author runs it; stopped by its
// process id.
class ServedContent {
 public:
  ServedContent() : port_(testing::HttpTestServer::UnusedPort()) {
    // The strings are built before the fork, which leaves the child just system calls to make.
    // Allocating there could hang if another thread held the heap lock at the fork.
    const std::string script = (testing::SourceDir() / "scripts" / "serve-content").string();
    const std::string port = std::to_string(port_);
    pid_ = fork();
    if (pid_ == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      execl(script.c_str(), script.c_str(), port.c_str(), static_cast<char*>(nullptr));
      // Reached when the script could not be started. _exit ends the child without running the
      // test program's exit handlers or flushing its copied buffers.
      _exit(127);
    }
  }
  ~ServedContent() { Stop(); }

  // Whether the server accepts connections within a few seconds.
  bool WaitUntilListening() const {
    // 200 tries with 25 ms between them give the script about 5 seconds to start.
    for (int attempt = 0; attempt < 200; ++attempt) {
      int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(port_);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool connected =
          connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      close(fd);
      if (connected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  void Stop() {
    // Makes a second call harmless, as when the destructor follows an explicit Stop. It also
    // covers a failed fork: kill with -1 would signal every process this user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Reaps the child, so the server is really gone when Stop returns.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  uint16_t port_;
  pid_t pid_ = -1;
};

// Loads a song as the main game scene does when it has no ready-made tiles: through the level
// loader and the download cache. Returns the tiles made of it, or -1 when the song did not load.
int LoadSong(testing::TestWorld& world, const std::shared_ptr<SongDataModel>& song) {
  auto& loader = world.engine().CreateGameObject("LevelLoader").AddComponent<LevelLoader>();
  std::shared_ptr<LevelDataModel> level;
  bool answered = false;
  // A failed parse also counts as an answer but leaves level null, which ends in -1 below without
  // waiting for the time limit.
  loader.OnSongParsed.Subscribe([&](bool ok, std::shared_ptr<LevelDataModel> parsed) {
    answered = true;
    if (ok) level = parsed;
  });
  loader.OnDownloadSongError.Subscribe([&](const std::string&) { answered = true; });
  loader.DownLoadAndCacheSongData(song);
  if (!world.StepUntilReal([&] { return answered; }, 20) || !level) return -1;
  LevelLoader::SortNotes(*level);
  // Rounding widens the accepted tile length at both ends: 100 ticks per tile give 87 (from 87.5)
  // to 113 (from 112.5).
  TilePreparer preparer(level->noteData, level->playbackData,
                        static_cast<int32_t>(std::floor(0.875 * song->tickPerTile)),
                        static_cast<int32_t>(std::ceil(1.125 * song->tickPerTile)));
  preparer.RunToEnd();
  return static_cast<int>(preparer.TakeTiles().size());
}

TEST(ContentServerTest, TheServedCatalogueAndASongThatIsNotBundledPlayOfflineAfterwards) {
  ServedContent server;
  ASSERT_TRUE(server.WaitUntilListening());
  testing::TempDir data;
  // Declared outside the block, since the offline part needs the same song and tile count.
  std::shared_ptr<SongDataModel> song;
  int tiles = 0;
  {
    testing::TestWorld world(data.path());
    GameManager& game = GameManager::Instance();
    game.LoadLocalGameVersions();
    game.SetContentURL(server.Url() + "/");
    TaskHandle task = Scheduler::Main(world.engine()).Start(game.DownloadStoreData());
    ASSERT_TRUE(
        world.StepUntilReal([&] { return !Scheduler::Main(world.engine()).IsRunning(task); }, 20));
    ASSERT_TRUE(game.StoreData());
    // There is no break, so the last song without bundled tile data is the one used.
    for (const auto& entry : game.StoreData()->listAllSongs) {
      if (!SaveBinarySongDataSystem::LoadTileDataFromResource(entry->storeID)) song = entry;
    }
    ASSERT_TRUE(song) << "the served catalogue has no song beyond the bundled ones";
    tiles = LoadSong(world, song);
    EXPECT_GT(tiles, 10);
  }

  server.Stop();
  // A later start without the server: the saved catalogue, and the song from the cache.
  testing::TestWorld world(data.path());
  GameManager& game = GameManager::Instance();
  game.LoadLocalGameVersions();
  game.SetContentURL(server.Url());
  game.LoadStoreDataFromLocal();
  ASSERT_TRUE(game.StoreData());
  EXPECT_TRUE(std::any_of(game.StoreData()->listAllSongs.begin(),
                          game.StoreData()->listAllSongs.end(),
                          [&](const auto& entry) { return entry->storeID == song->storeID; }));
  // The same count as online shows that the cached copy yields as many tiles as the download did.
  EXPECT_EQ(LoadSong(world, song), tiles);
}

}  // namespace
}  // namespace keystride
