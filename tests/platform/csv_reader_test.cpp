/*
 * Feeds in-memory text to CSVReader and compares what comes back with hand-written tables. One
 * test collects the rows through a helper and checks how separators, line ends, quotes and a
 * byte-order mark are read. The other passes no row handler and looks only at the returned flag,
 * which is false when the text ends inside a quoted section.
 */
#include "platform/io/csv_reader.h"

#include <gtest/gtest.h>

namespace keystride {
namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Read(std::string_view text) {
  Rows rows;
  CSVReader::LoadFromString(text, [&](int index, const std::vector<std::string_view>& content) {
    // Row numbers have to start at 0 and rise by one, counting a row made from an empty line too.
    EXPECT_EQ(index, static_cast<int>(rows.size()));
    // The cells arrive as views, so they are copied into strings that stay valid after the
    // callback returns.
    rows.emplace_back(content.begin(), content.end());
  });
  return rows;
}

TEST(CSVReaderTest, DialectTable) {
  struct Case {
    const char* name;
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"empty text", "", {}},
      {"plain rows", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"final line feed adds no row", "a,b\n", {{"a", "b"}}},
      {"trailing comma on last line", "a,b,", {{"a", "b"}}},
      {"trailing comma mid text keeps empty cell", "a,\nb", {{"a", ""}, {"b"}}},
      {"last line ending in CR alone is lost", "a\nb\r", {{"a"}}},
      {"CRLF rows", "a,b\r\nc\r\n", {{"a", "b"}, {"c"}}},
      {"empty line is one empty cell", "a\n\nb", {{"a"}, {""}, {"b"}}},
      {"quoted comma, line feed and doubled quote",
       "\"x,y\",\"l1\nl2\",\"say \"\"hi\"\"\"\nz",
       {{"x,y", "l1\nl2", "say \"hi\""}, {"z"}}},
      {"CR inside quotes dropped", "\"a\r\nb\"", {{"a\nb"}}},
      {"several cells of one row rebuilt around dropped characters",
       "\"a\"\"b\",c,\"d\"\"e\",f\rg\nh",
       {{"a\"b", "c", "d\"e", "fg"}, {"h"}}},
      {"quote closing the text ends the row", "a,\"b\"", {{"a", "b"}}},
      {"quote mid cell opens a section", "ab\"c,d\"e", {{"abc,de"}}},
      {"byte-order mark skipped", "\xEF\xBB\xBFID,a\nb", {{"ID", "a"}, {"b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.rows) << c.name;
}

TEST(CSVReaderTest, AQuoteNeverClosedIsReported) {
  auto closed = [](std::string_view text) { return CSVReader::LoadFromString(text, {}); };
  // In a,"b"" the last two quotes stand for one literal quote, so the section opened before b is
  // still open at the end.
  for (const char* text : {"a,\"b", "a\n\"b\nc\n", "\"", "a,\"b\"\"", "\"a\"\"\n"}) {
    EXPECT_FALSE(closed(text)) << text;
  }
  for (const char* text : {"", "a,\"b\"", "\"x\"\n", "\"a\"\"b\"", "a,b\n"}) {
    EXPECT_TRUE(closed(text)) << text;
  }
}

}  // namespace
}  // namespace keystride
