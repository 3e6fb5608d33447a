/*
 * Loads CSV tables into the Localization service and looks texts up by key in the current
 * language. A key without a row gives back the key itself, and an empty cell falls back to the
 * first language. Other tests cover merging, refused tables and a language choice that survives a
 * restart through Settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/localization.h"
#include "platform/io/settings.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// Packs the awkward parts of CSV into one table: a byte order mark, CRLF line ends, doubled
// quotes, a comma and a line break inside quoted cells, an empty translation, a blank line and a
// row without a key.
constexpr const char* kTable =
    "\xEF\xBB\xBFKEY,English,Japanese\r\n"
    "hello,Hello,こんにちは\r\n"
    "quote,\"Say \"\"hi\"\", then go\",\"言う\"\r\n"
    "lines,\"one\ntwo\",\r\n"
    "\r\n"
    ",orphan,孤児\r\n";

class LocalizationTest : public ::testing::Test {
 protected:
  Localization& loc() { return world.engine().Service<Localization>(); }
  testing::TestWorld world;
};

TEST_F(LocalizationTest, ReadsQuotedCellsAndLooksTextsUpByLanguage) {
  std::vector<std::string> changes;
  loc().onLanguageChanged.Subscribe([&](const std::string& l) { changes.push_back(l); });
  ASSERT_TRUE(loc().LoadCSV(std::string_view(kTable)));
  EXPECT_EQ(loc().knownLanguages(), (std::vector<std::string>{"English", "Japanese"}));
  EXPECT_EQ(loc().language(), "English");  // the first language until one is chosen
  EXPECT_EQ(loc().Get("hello"), "Hello");
  EXPECT_EQ(loc().Get("quote"), "Say \"hi\", then go");
  EXPECT_EQ(loc().Get("lines"), "one\ntwo");
  EXPECT_EQ(loc().Get("missing"), "missing");
  // The row with the empty key must not be stored.
  EXPECT_FALSE(loc().Exists(""));

  EXPECT_TRUE(loc().SetLanguage("japanese"));
  EXPECT_EQ(loc().language(), "Japanese");
  EXPECT_EQ(loc().Get("hello"), "こんにちは");
  EXPECT_EQ(loc().Get("quote"), "言う");
  EXPECT_EQ(loc().Get("lines"), "one\ntwo");  // untranslated: the first language's text
  EXPECT_FALSE(loc().SetLanguage("Klingon"));
  EXPECT_EQ(loc().language(), "Japanese");
  // The first load itself reports English. The refused Klingon reports nothing.
  EXPECT_EQ(changes, (std::vector<std::string>{"English", "Japanese"}));
}

TEST_F(LocalizationTest, MergeAddsAndReplacesWhileALoadWithoutMergeStartsOver) {
  ASSERT_TRUE(loc().LoadCSV(std::string_view(kTable)));
  // Columns are matched by their header, not their position: English is second in the first table
  // and third here, and "hello" still becomes "Hi".
  ASSERT_TRUE(
      loc().LoadCSV(std::string_view("KEY,Korean,English\nhello,안녕,Hi\nbye,잘가,Bye\n"), true));
  EXPECT_EQ(loc().knownLanguages(), (std::vector<std::string>{"English", "Japanese", "Korean"}));
  EXPECT_EQ(loc().Get("hello"), "Hi");
  EXPECT_EQ(loc().Get("quote"), "Say \"hi\", then go");
  ASSERT_TRUE(loc().SetLanguage("Korean"));
  EXPECT_EQ(loc().Get("bye"), "잘가");

  EXPECT_FALSE(loc().LoadCSV(std::string_view("")));  // no header: the table stays
  // A header with a key column but no language is refused too.
  EXPECT_FALSE(loc().LoadCSV(std::string_view("KEY\nhello\n")));
  EXPECT_EQ(loc().Get("bye"), "잘가");

  ASSERT_TRUE(loc().LoadCSV(std::string_view("KEY,English\nbye,Goodbye\n")));
  EXPECT_EQ(loc().language(), "English");  // Korean is gone
  EXPECT_EQ(loc().Get("hello"), "hello");
  EXPECT_EQ(loc().Get("bye"), "Goodbye");
}

TEST(LocalizationRestartTest, TheChosenLanguageIsChosenAgainAtTheNextStart) {
  // Declared outside the inner scope so the folder outlives the first world and the second can
  // read what it saved.
  testing::TempDir data;
  {
    testing::TestWorld first(data.path());
    Localization& loc = first.engine().Service<Localization>();
    loc.LoadCSV(std::string_view(kTable));
    loc.SetLanguage("Japanese");
    first.engine().Service<Settings>().Save();
  }
  testing::TestWorld second(data.path());
  Localization& loc = second.engine().Service<Localization>();
  loc.LoadCSV(std::string_view(kTable));
  EXPECT_EQ(loc.language(), "Japanese");
}

}  // namespace
}  // namespace keystride
