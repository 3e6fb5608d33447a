/*
 * Runs a table of cases against the three refreshes that ask a server for game versions,
 * configuration and the song catalogue. One loop builds a new world and HTTP server for each row,
 * gives GameManager the same starting state, lets the row alter it and calls the refresh the row
 * selects. The callbacks reduce the result to one string, and the loop steps the world until that
 * string is filled. Only then does it compare the outcome, the log and the number of requests, and
 * run the row's own check on the state left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/game_manager.h"
#include "platform/net/network.h"
#include "player_data_fixture.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

// Selects both the path the test server answers on and the refresh method that is called, so a new
// value needs a branch in each of those two places.
enum class DataSet { Versions, Config, Store };

// One row of the table. The outcome must match exactly, while the logged lines only have to be
// present, so extra log output does not fail a row.
struct Case {
  const char* name;
  DataSet set;
  std::function<void(GameManager&)> setup;  // from versions {config 3, store 6} and config v2
  std::optional<testing::HttpRoute> route;  // none: the server is not asked
  bool reachable;
  std::string outcome;  // "complete", "complete(true)", "complete(false)" or "error: <text>"
  std::vector<std::string> logged;
  std::function<void(GameManager&)> check = [](GameManager&) {};
};

// Marks the held configuration as version 0, which the rows below use for "no local copy": a
// failed download must then end in an error instead of falling back.
void NoCopy(GameManager& game) {
  game.GameConfigs()->configVersion = 0;
}
void Nothing(GameManager&) {}
testing::HttpRoute Ok(std::string body) {
  return testing::HttpRoute{.status = 200, .body = body};
}

// Looks in the current world's writable folder, so it has to be called while the row's world still
// exists.
bool Saved(const char* name) {
  return std::filesystem::exists(FileUtilities::GetWritablePath(name));
}

// Rows do not depend on each other, because the loop rebuilds the state for each one. Unless its
// setup says otherwise, a row holds config version 2 while 3 is wanted, and an empty catalogue
// while version 6 is wanted.
const Case kCases[] = {
    {"versions are always downloaded",
     DataSet::Versions,
     Nothing,
     Ok(R"({"config":5,"store":7})"),
     true,
     "complete",
     {"Successfully download game versions from the internet"},
     [](GameManager& g) {
       // The starting record says 6, so 7 can only have come from the server's answer.
       EXPECT_EQ(g.VersionsData()->store, 7);
       EXPECT_TRUE(Saved(GameManager::GAME_VERSION_DATA_FILE));
     }},
    {"versions offline without a record",
     DataSet::Versions,
     [](GameManager& g) { g.SetVersionsData(nullptr); },
     std::nullopt,
     false,
     "error: Fail to initial game version file",
     {}},
    {"versions offline with a record",
     DataSet::Versions,
     Nothing,
     std::nullopt,
     false,
     "complete",
     {"Can not connect to the Internet, using local game version data"}},
    {"versions unparsable with a record",
     DataSet::Versions,
     Nothing,
     Ok("<html>"),
     true,
     "complete",
     {"Could not de-serialize game version data downloaded from server",
      "Failed to download game version data from the Internet, using local game version"},
     [](GameManager& g) { EXPECT_EQ(g.VersionsData()->store, 6); }},
    {"versions error page without a record",
     DataSet::Versions,
     [](GameManager& g) { g.SetVersionsData(nullptr); },
     testing::HttpRoute{.status = 404, .body = "gone"},
     true,
     "error: Error trying to download game versions data \n HTTP 404 Not Found",
     {}},

    {"config version 0 always downloads",
     DataSet::Config,
     [](GameManager& g) {
       // Held and wanted version are both 0 here. Comparing them alone would call the config up to
       // date, yet a download is expected.
       NoCopy(g);
       g.VersionsData()->config = 0;
     },
     Ok(R"({"secondsPerLife":123})"),
     true,
     "complete(true)",
     {"Successfully download game config", "New game config data loaded, version: 0"},
     [](GameManager& g) {
       // The answer names no configVersion, so the logged version 0 is the wanted one from the
       // versions record.
       EXPECT_EQ(g.GameConfigs()->secondsPerLife, 123);
       EXPECT_TRUE(Saved(GameManager::GAME_CONFIG_FILE));
     }},
    {"config takes the wanted version",
     DataSet::Config,
     Nothing,
     Ok(R"({"configVersion":1})"),
     true,
     "complete(true)",
     {"New game config data loaded, version: 3"},
     [](GameManager& g) { EXPECT_EQ(g.GameConfigs()->configVersion, 3); }},
    {"config up to date",
     DataSet::Config,
     [](GameManager& g) { g.GameConfigs()->configVersion = 3; },
     std::nullopt,
     true,
     "complete(false)",
     {"No changed in game config version, skipping updates..."}},
    {"config offline without a copy",
     DataSet::Config,
     NoCopy,
     std::nullopt,
     false,
     "error: Fail to load configuration file",
     {}},
    {"config offline with a copy",
     DataSet::Config,
     Nothing,
     std::nullopt,
     false,
     "complete(false)",
     {"Can not connect to the Internet, using local game config"}},
    {"config error page with a copy",
     DataSet::Config,
     Nothing,
     testing::HttpRoute{.status = 500, .body = "oops"},
     true,
     "complete(false)",
     {"Failed to download game data from the Internet, using local game config"},
     [](GameManager& g) { EXPECT_EQ(g.GameConfigs()->configVersion, 2); }},
    {"config error page without a copy",
     DataSet::Config,
     NoCopy,
     testing::HttpRoute{.status = 500, .body = "oops"},
     true,
     "error: Error trying to download config data \n HTTP 500 Internal Server Error",
     {}},
    {"config unparsable without a copy",
     DataSet::Config,
     NoCopy,
     Ok("<html>"),
     true,
     "error: Error trying to parse config data \n ",
     {"Could not de-serialize game data downloaded from server"},
     [](GameManager&) { EXPECT_FALSE(Saved(GameManager::GAME_CONFIG_FILE)); }},

    {"store without a configuration",
     DataSet::Store,
     [](GameManager& g) { g.SetGameConfigs(nullptr); },
     std::nullopt,
     true,
     "error: Config is null",
     {}},
    {"store without songs downloads",
     DataSet::Store,
     Nothing,
     Ok(testing::CatalogueText(3)),
     true,
     "complete(true)",
     {"Successfully download store data", "New game store data loaded, version: 6"},
     [](GameManager& g) {
       // The three songs come from the answer, but the table has no catalogue version; the 6 is
       // taken from the versions record.
       EXPECT_EQ(g.StoreData()->listAllSongs.size(), 3u);
       EXPECT_EQ(g.StoreData()->version, 6);
       EXPECT_TRUE(Saved(GameManager::STORE_DATA_FILE));
     }},
    {"store up to date",
     DataSet::Store,
     [](GameManager& g) {
       // Skipping the download takes both songs in memory and the wanted version. The row further
       // down that fills in songs but leaves the version alone still sends a request.
       GameManager::ParseStoreData(testing::CatalogueText(1), *g.StoreData());
       g.StoreData()->version = 6;
     },
     std::nullopt,
     true,
     "complete(false)",
     {"No changes to store data, skipping updates..."}},
    {"store answer without songs keeps the held one",
     DataSet::Store,
     [](GameManager& g) { GameManager::ParseStoreData(testing::CatalogueText(2), *g.StoreData()); },
     Ok(testing::CatalogueText(0)),
     true,
     "complete(false)",
     {"Could not de-serialize game data downloaded from server",
      "Failed to download game data from the Internet, using local store data"},
     [](GameManager& g) {
       // The answer is a valid header with no rows. It must not replace the two held songs, nor
       // reach the disk, where a later start could pick it up.
       EXPECT_EQ(g.StoreData()->listAllSongs.size(), 2u);
       EXPECT_FALSE(Saved(GameManager::STORE_DATA_FILE));
     }},
    {"store unparsable without songs",
     DataSet::Store,
     Nothing,
     Ok("not,a\ncatalogue"),
     true,
     "error: Error trying to parse store data",
     {}},
    {"store offline without songs",
     DataSet::Store,
     Nothing,
     std::nullopt,
     false,
     "error: Fail to load store data file",
     {}},
};

// Goes through the whole table in one test; the trace names the row in each failure message.
TEST(GameManagerRefreshTest, VersionDrivenRefreshes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Created anew for each row, so files saved by an earlier row cannot satisfy or break a later
    // Saved check, and the request count starts at zero.
    testing::TestWorld world;
    testing::HttpTestServer server;
    GameManager& game = GameManager::Instance();
    game.SetVersionsData(
        std::make_shared<GameVersionModel>(GameVersionModel{.config = 3, .store = 6}));
    game.SetGameConfigs(std::make_shared<GameConfigModel>());
    game.GameConfigs()->configVersion = 2;
    game.GameConfigs()->storeDataURL = server.Url("/store.csv");
    game.SetStoreData(std::make_shared<StoreDataModel>());
    game.gameVersionURL = server.Url("/version.json");
    game.configURL = server.Url("/config.json");
    // Runs after the defaults so that it can override them, even by removing the whole
    // configuration along with the storeDataURL just set.
    c.setup(game);
    const char* path = c.set == DataSet::Versions ? "/version.json"
                       : c.set == DataSet::Config ? "/config.json"
                                                  : "/store.csv";
    if (c.route) server.Serve(path, *c.route);
    if (!c.reachable) world.engine().Service<Network>().ForceReachable(false);

    testing::LogCapture log;
    std::string outcome;
    // Each callback writes a non-empty text, so an empty outcome means the refresh has not
    // finished. The versions refresh reports no changed flag, hence its plain "complete".
    auto onError = [&](const std::string& error) { outcome = "error: " + error; };
    auto onResult = [&](bool changed) { outcome = changed ? "complete(true)" : "complete(false)"; };
    switch (c.set) {
      case DataSet::Versions:
        game.RefreshGameVersionsData([&] { outcome = "complete"; }, onError);
        break;
      case DataSet::Config:
        game.RefreshGameConfigData(onResult, onError);
        break;
      case DataSet::Store:
        game.RefreshStoreData(onResult, onError);
        break;
    }
    // A refresh that never calls back fails here and ends the test, leaving the remaining rows
    // unrun.
    ASSERT_TRUE(world.StepUntilReal([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, c.outcome);
    for (const std::string& line : c.logged) EXPECT_TRUE(log.Has(line)) << line;
    // A row with a route must cause exactly one request, which also rules out retries. A row
    // without one must be settled from local data alone.
    EXPECT_EQ(server.CountRequests(path), c.route ? 1u : 0u);
    c.check(game);
  }
}

}  // namespace
}  // namespace keystride
