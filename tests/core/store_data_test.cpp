/*
 * Checks that GameManager::ParseStoreData turns a CSV catalogue into song records or refuses it
 * whole. Row builds a valid line in the column order of kHeader, and other helpers replace single
 * cells of it to make bad input. Some faults are tolerated, such as a short row or a bad
 * difficulty, while others reject the table, give a reason and leave the record as it was. The
 * last tests follow songs after parsing, through a JSON round trip and past the end of their
 * catalogue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"

namespace keystride {
namespace {

// Ends in a line break, and tests that add or drop a column cut or insert just before it. Row must
// keep the same order of 13 columns.
const char* kHeader =
    "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
    "speedModifier,speedPerStar,type\n";

std::string Row(const std::string& id, const std::string& speeds = "1.5/2/2.5/3",
                const std::string& type = "0", const std::string& maxBpm = "120") {
  return id + ",Song " + id + ",Author,http://x/" + id + ".mid,3,s" + id + ",10,-1," + maxBpm +
         ",480,1.25," + speeds + "," + type + "\n";
}

TEST(StoreDataTest, RowsBecomeSongsAndTypesFillTheShortLists) {
  StoreDataModel store;
  ASSERT_TRUE(GameManager::ParseStoreData(std::string(kHeader) + Row("1", "1.5/2/2.5/3", "1") +
                                              Row("2", "", "2") + Row("3", "1.5/2/2.5", "0") +
                                              Row("4", "1.5/x/2/3") + "5,too,few\n",
                                          store));
  ASSERT_EQ(store.listAllSongs.size(), 4u);  // the short row is skipped
  const SongDataModel& first = *store.listAllSongs[0];
  EXPECT_EQ(first.ID, 1);
  EXPECT_EQ(first.version, 3);
  EXPECT_EQ(first.storeID, "s1");
  EXPECT_EQ(first.pricePrimary, 10);
  EXPECT_EQ(first.starsToUnlock, -1);
  EXPECT_EQ(first.maxBPM, 120.f);
  EXPECT_EQ(first.speedModifier, 1.25f);
  EXPECT_EQ(first.speedPerStar, (std::vector<float>{1.5f, 2, 2.5f, 3}));
  EXPECT_TRUE(first.mp3URL.empty());
  ASSERT_EQ(store.listHotSongs.size(), 1u);
  EXPECT_EQ(store.listHotSongs[0], store.listAllSongs[0]);  // the same record
  ASSERT_EQ(store.listNewSongs.size(), 1u);
  EXPECT_EQ(store.listNewSongs[0]->ID, 2);
  EXPECT_TRUE(store.listAllSongs[1]->speedPerStar.empty());
  EXPECT_TRUE(store.listAllSongs[2]->speedPerStar.empty());  // three parts: no table
  // Four parts make a table, and a part that is no number becomes 0 instead of refusing the row;
  // three parts or an empty cell give no table.
  EXPECT_EQ(store.listAllSongs[3]->speedPerStar, (std::vector<float>{1.5f, 0, 2, 3}));
  EXPECT_EQ(store.GetSongDataModelById(3), store.listAllSongs[2]);
  EXPECT_EQ(store.GetSongDataModelById(9), nullptr);
}

TEST(StoreDataTest, ColumnsAreFoundByNameAndExtraColumnsIgnored) {
  StoreDataModel store;
  ASSERT_TRUE(GameManager::ParseStoreData(
      "type,mp3URL,speedPerStar,speedModifier,tickPerTile,maxBPM,starsToUnlock,price,storeID,"
      "fileVersion,songURL,author,name,ID\n"
      "1,http://m.mp3,,1,240,90,5,0,abc,2,http://s.mid,A,\"Name, with comma\",42\n",
      store));
  ASSERT_EQ(store.listAllSongs.size(), 1u);
  EXPECT_EQ(store.listAllSongs[0]->ID, 42);
  EXPECT_EQ(store.listAllSongs[0]->name, "Name, with comma");
  // The table has a filled mp3URL column and the record a field of that name, yet the parser
  // leaves the field empty.
  EXPECT_TRUE(store.listAllSongs[0]->mp3URL.empty());
}

// The measured difficulty the song rows mark is optional: a table without the column, or a
// cell that is no usable number, leaves a song without a mark and the catalogue whole.
TEST(StoreDataTest, TheDifficultyColumnIsOptionalAndABadCellOnlyLosesTheMark) {
  std::string header(kHeader);
  header.insert(header.size() - 1, ",difficulty");
  auto with = [](const std::string& id, const std::string& difficulty) {
    std::string row = Row(id);
    return row.insert(row.size() - 1, "," + difficulty);
  };
  StoreDataModel store;
  ASSERT_TRUE(GameManager::ParseStoreData(
      header + with("1", "2.35") + with("2", "hard") + with("3", "-1") + with("4", ""), store));
  ASSERT_EQ(store.listAllSongs.size(), 4u);
  EXPECT_FLOAT_EQ(store.listAllSongs[0]->difficulty, 2.35f);
  // 0 stands for no mark: text, a negative number and an empty cell end there, and unlike a bad
  // maxBPM they do not refuse the table.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(store.listAllSongs[i]->difficulty, 0) << i;

  StoreDataModel older;
  ASSERT_TRUE(GameManager::ParseStoreData(std::string(kHeader) + Row("1"), older));
  EXPECT_EQ(older.listAllSongs[0]->difficulty, 0);
}

// Row `id` with its speedModifier cell replaced.
std::string RowWithModifier(const std::string& id, const std::string& modifier) {
  std::string row = Row(id);
  // The six characters are the cell with both its commas, so the search works only while Row
  // writes 1.25 for this column.
  return row.replace(row.find(",1.25,"), 6, "," + modifier + ",");
}

TEST(StoreDataTest, AByteOrderMarkBeforeTheHeaderIsSkipped) {
  StoreDataModel store;
  std::string reason;
  // Without the skip the first column name would begin with the three mark bytes and no longer
  // equal ID.
  EXPECT_TRUE(
      GameManager::ParseStoreData("\xEF\xBB\xBF" + std::string(kHeader) + Row("1"), store, &reason))
      << reason;
  EXPECT_EQ(store.listAllSongs.size(), 1u);
}

TEST(StoreDataTest, InvalidTextsLeaveTheRecordUnchanged) {
  std::string header(kHeader);
  struct Case {
    const char* name;
    std::string text;
  };
  // Ordering comparisons with nan are false, so a test for 0 or below would let it pass, and inf
  // is above 0; both need a refusal of their own. The unclosed quote runs on through the following
  // row, which refuses the table instead of skipping one line. 120.5 is refused although maxBPM is
  // compared as a float elsewhere.
  const Case cases[] = {
      {"empty", ""},
      {"missing type column", header.substr(0, header.rfind(",type")) + "\n"},
      {"doubled column", header.substr(0, header.size() - 1) + ",ID\n"},
      {"fractional maxBPM", header + Row("1", "", "0", "120.5")},
      {"letter in ID", header + Row("x1")},
      {"speedModifier 0", header + RowWithModifier("1", "0")},
      {"speedModifier inf", header + RowWithModifier("1", "inf")},
      {"speedModifier nan", header + RowWithModifier("1", "nan")},
      {"maxBPM inf", header + Row("1", "", "0", "inf")},
      {"unclosed quote", header + Row("1") + "2,\"Song 2,Author\n" + Row("3")},
      {"error page", "<html><body>502 Bad Gateway</body></html>"},
  };
  for (const Case& c : cases) {
    StoreDataModel store;
    store.version = 5;
    store.listAllSongs.push_back(std::make_shared<SongDataModel>());
    std::string reason;
    EXPECT_FALSE(GameManager::ParseStoreData(c.text, store, &reason)) << c.name;
    EXPECT_FALSE(reason.empty()) << c.name;
    EXPECT_EQ(store.listAllSongs.size(), 1u) << c.name;
    EXPECT_EQ(store.version, 5) << c.name;
  }
}

// Row `id` with the cell of `column` (an index into the header) replaced.
std::string RowWith(const std::string& id, size_t column, const std::string& value) {
  std::string row = Row(id);
  size_t start = 0;
  // For column 5 the loop passes five commas and stops at s1; the cell ends at the next comma, or
  // at the line break for the last column. The column must be 0 to 12: beyond that find returns
  // npos, adding 1 wraps to 0, and the ID would be replaced.
  for (size_t i = 0; i < column; ++i) start = row.find(',', start) + 1;
  return row.replace(start, row.find_first_of(",\n", start) - start, value);
}

TEST(StoreDataTest, ValuesTheGameCannotPlayOrSellAreRefusedWithTheirColumn) {
  // The header counts as row 1, so the first song is row 2 in the messages.
  const std::pair<std::string, std::string> cases[] = {
      {RowWith("1", 8, "0"), R"(row 2: column "maxBPM": "0" must be above 0)"},
      {RowWith("1", 8, "-5"), R"(row 2: column "maxBPM": "-5" must be above 0)"},
      {RowWith("1", 9, "0"), R"(row 2: column "tickPerTile": "0" must be above 0)"},
      {RowWith("1", 6, "-20"), R"(row 2: column "price": "-20" must be 0 or more)"},
      {RowWith("1", 12, "99"),
       R"(row 2: column "type": "99" must be 0 (normal), 1 (hot) or 2 (new))"},
      {RowWith("1", 5, ""), R"(row 2: column "storeID": a song needs one)"},
      {RowWithModifier("1", "-0.5"), R"(row 2: column "speedModifier": "-0.5" must be above 0)"},
  };
  for (const auto& [row, error] : cases) {
    StoreDataModel store;
    std::string reason;
    EXPECT_FALSE(GameManager::ParseStoreData(kHeader + row, store, &reason)) << row;
    EXPECT_EQ(reason, error);
  }
}

TEST(StoreDataTest, JsonRoundTripGivesShortListsTheirOwnCopies) {
  StoreDataModel store;
  ASSERT_TRUE(GameManager::ParseStoreData(std::string(kHeader) + Row("1", "", "1"), store));
  store.version = 7;
  auto back = FromJsonText<StoreDataModel>(ToJsonText(store));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->version, 7);
  ASSERT_EQ(back->listHotSongs.size(), 1u);
  EXPECT_EQ(back->listHotSongs[0]->storeID, "s1");
  // After parsing, both lists share one record; after JSON they hold separate ones, so a change to
  // one song no longer shows in the other list.
  EXPECT_NE(back->listHotSongs[0], back->listAllSongs[0]);
}

TEST(StoreDataTest, ASharedOrCopiedSongOutlivesTheCatalogueItCameFrom) {
  auto store = std::make_unique<StoreDataModel>();
  ASSERT_TRUE(
      GameManager::ParseStoreData(std::string(kHeader) + Row("7", "1/1.1/1.25/1.5", "1"), *store));
  std::shared_ptr<SongDataModel> shared = store->listHotSongs.at(0);
  SongDataModel copy = *store->listAllSongs.at(0);
  SongDataModel assigned;
  assigned = copy;
  auto check = [](const SongDataModel& song) {
    EXPECT_EQ(song.name, "Song 7");
    EXPECT_EQ(song.author, "Author");
    EXPECT_EQ(song.storeID, "s7");
    EXPECT_EQ(song.speedPerStar, (std::vector{1.f, 1.1f, 1.25f, 1.5f}));
  };
  store.reset();
  check(*shared);  // a list's song keeps the whole catalogue's texts
  // Drops the test's last pointer into the original catalogue, so the copies have only their own
  // texts to rely on.
  shared.reset();
  // 48 characters exceed the usual inline buffer of a string, so the 64 fillers allocate; text
  // still pointing at freed memory would likely read as x.
  std::vector<std::string> filler(64, std::string(48, 'x'));  // reuses the freed heap
  check(copy);                                                // copies own their texts
  check(assigned);
}

}  // namespace
}  // namespace keystride
