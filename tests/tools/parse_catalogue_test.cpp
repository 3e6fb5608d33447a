/*
 * Feeds small CSV tables to the catalogue command and checks the JSON it prints or the error it
 * gives. WriteFile puts a table into a temporary folder and the tool reads it from there in its
 * own process. Failures must leave stdout empty, so that a script reading it never gets half a
 * record.
 */
#include <gtest/gtest.h>

#include "platform/io/json_record.h"
#include "platform/io/storage.h"
#include "support/run_tool.h"
#include "support/test_world.h"

namespace keystride {
namespace {

using testing::RunTool;

// A file of its own in `dir`.
std::string WriteFile(const testing::TempDir& dir, const std::string& content) {
  // The name is fixed, so a second table in the same folder would replace the first. The returned
  // path is good for as long as `dir` lives.
  auto path = dir.path() / "store.csv";
  Storage::WriteFileAtomic(path, content);
  return path.string();
}

TEST(ParseCatalogueToolTest, PrintsTheRecordWithVersionZero) {
  testing::TempDir dir;
  // The row leaves speedPerStar blank, between the 1 of speedModifier and the 1 of type, and must
  // still be accepted.
  auto file =
      WriteFile(dir,
                "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
                "speedModifier,speedPerStar,type\n"
                "1,Ode,Beethoven,http://c/ode.mid,1,ode,0,0,140,480,1,,1\n");
  auto result = RunTool({"parse-catalogue", file});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  Json json = Json::parse(result.out);
  EXPECT_EQ(json["version"], 0);
  EXPECT_EQ(json["listAllSongs"][0]["storeID"], "ode");
  EXPECT_EQ(json["listHotSongs"].size(), 1u);
  EXPECT_EQ(json["listAllSongs"][0].begin().key(), "ID");  // declaration order
}

TEST(ParseCatalogueToolTest, RefusesWithOneLineAndNothingOnStdout) {
  const std::string header =
      "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
      "speedModifier,speedPerStar,type\n";
  // One table lacks most columns, one has a bad value and one opens a quote before Ode that runs
  // to the end. The header counts as row 1, so the first song is reported as row 2.
  const std::pair<std::string, std::string> tables[] = {
      {"ID,name\n1,x\n", "invalid catalogue"},
      {header + "1,Ode,B,http://c/ode.mid,1,ode,0,0,0,480,1,,1\n",
       R"(row 2: column "maxBPM": "0" must be above 0)"},
      {header + "1,\"Ode,B,http://c/ode.mid,1,ode,0,0,140,480,1,,1\n", "a quote is never closed"},
  };
  for (const auto& [table, error] : tables) {
    testing::TempDir dir;
    auto result = RunTool({"parse-catalogue", WriteFile(dir, table)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find(error), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  auto missing = RunTool({"parse-catalogue", "/nonexistent/store.csv"});
  EXPECT_EQ(missing.exitCode, 1);
  // The whole message is compared here, including the command's name and the path as it was given.
  EXPECT_EQ(missing.err, "keystride-tool parse-catalogue: cannot read /nonexistent/store.csv\n");
}

}  // namespace
}  // namespace keystride
