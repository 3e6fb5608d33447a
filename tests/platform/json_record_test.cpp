/*
 * Checks how structs listed with KEYSTRIDE_RECORD are written as JSON text and read back. Reading
 * lays the keys it finds over the struct's defaults and ignores unknown ones. Text that is
 * malformed, nested too deeply, or holds a value its field can't take gives an empty result for
 * the whole record. The small structs below supply the kinds of field that the tests need.
 */
#include "platform/io/json_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace keystride {
namespace {

// The defaults of count and ratio are not zero, so a key that was missing can be told from one
// read as zero.
struct Sample {
  int count = 3;
  std::string name;
  std::vector<float> speeds;
  float ratio = 0.1f;
};
KEYSTRIDE_RECORD(Sample, count, name, speeds, ratio)

TEST(JsonRecordTest, WritesDeclarationOrderWithEmptyTextAndListAndShortFloats) {
  EXPECT_EQ(ToJsonText(Sample{}), R"({"count":3,"name":"","speeds":[],"ratio":0.1})");
}

TEST(JsonRecordTest, ReadsPresentKeysOverDefaultsAndRefusesWrongShapes) {
  auto read = FromJsonText<Sample>(R"({"name":"x","unknown":1,"speeds":[1,2.5]})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->count, 3);
  EXPECT_EQ(read->name, "x");
  EXPECT_EQ(read->speeds, (std::vector<float>{1, 2.5f}));
  for (const char* bad : {"[1]", "not json", R"({"count":"three"})", "\"text\""}) {
    EXPECT_FALSE(FromJsonText<Sample>(bad)) << bad;
  }
}

TEST(JsonRecordTest, NestingDeeperThanAnyRecordIsRefused) {
  // The record's own brace is one level, so kMaxRecordDepth - 1 lists inside it just reach the
  // limit and one more passes it. The lists sit under an unknown key, which counts towards the
  // depth all the same.
  auto nested = [](int levels) {
    return R"({"name":"x","more":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
  };
  EXPECT_TRUE(FromJsonText<Sample>(nested(kMaxRecordDepth - 1)));
  EXPECT_FALSE(FromJsonText<Sample>(nested(kMaxRecordDepth)));
  EXPECT_FALSE(FromJsonText<Sample>(nested(100000)));
  // Brackets inside strings, escaped quotes among them, are text.
  auto text = FromJsonText<Sample>(R"({"name":"\"[[[[[[[[[[[[{{{{{{{{{{"})");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->name, "\"[[[[[[[[[[[[{{{{{{{{{{");
}

TEST(JsonRecordTest, InvalidUtf8InTextIsReplacedNotThrown) {
  Sample sample;
  sample.name = "bad\xff";
  auto back = FromJsonText<Sample>(ToJsonText(sample));
  ASSERT_TRUE(back);
  // The byte 0xFF can't occur in UTF-8. It comes back as EF BF BD, the encoding of the replacement
  // character U+FFFD.
  EXPECT_EQ(back->name, "bad\xEF\xBF\xBD");
}

// Room for two floats in place, so a list of three also tests reading past the inline part.
struct Inline {
  SmallVector<float, 2> speeds;
};
KEYSTRIDE_RECORD(Inline, speeds)

struct Wide {
  int64_t big = 0;
  uint8_t small = 0;
  double exact = 0;
};
KEYSTRIDE_RECORD(Wide, big, small, exact)

TEST(JsonRecordTest, NumbersOutsideTheirFieldsRangeAreWrongTypes) {
  // Each text names a field of one record only; the other record ignores it and reads.
  for (const char* bad :
       {R"({"count":3e9})", R"({"count":1e10})", R"({"count":-2147483649})",
        R"({"count":2147483648})", R"({"ratio":1e39})", R"({"speeds":[1,1e39]})",
        R"({"small":256})", R"({"small":-1})", R"({"big":9.3e18})", R"({"exact":1e999})"}) {
    // Passes when at least one record refuses the text. The limits are those of the field's type:
    // 2147483648 is one above the largest int, 256 one above uint8_t, and 1e39 is beyond a float's
    // 3.4e38.
    EXPECT_FALSE(FromJsonText<Sample>(bad) && FromJsonText<Wide>(bad)) << bad;
  }
  EXPECT_FALSE(FromJsonText<Inline>(R"({"speeds":[1,2,1e39]})"));
  ASSERT_TRUE(FromJsonText<Inline>(R"({"speeds":[1,2,3]})"));
  EXPECT_EQ(FromJsonText<Inline>(R"({"speeds":[1,2,3]})")->speeds.size(), 3u);
  auto edge = FromJsonText<Sample>(R"({"count":-2147483648,"ratio":3.4e38})");
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->count, -2147483648);
  // 9007199254740993 is 2^53 + 1, which a double can't hold, so a detour through one would change
  // the last digit. 255.0 is accepted for an integer because it has no fraction.
  auto whole = FromJsonText<Wide>(R"({"big":9007199254740993,"small":255.0})");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->big, 9007199254740993);
  EXPECT_EQ(whole->small, 255);
}

// The int8_t underneath sets the range read, -128 to 127, so 128 and -129 are refused. Values are
// read and written as numbers, not as names.
enum class Shade : int8_t { Light = 0, Dark = 1 };

struct Painted {
  Shade shade = Shade::Light;
};
KEYSTRIDE_RECORD(Painted, shade)

TEST(JsonRecordTest, EnumerationsReadWithinTheirUnderlyingRange) {
  for (const char* bad :
       {R"({"shade":1.5e120})", R"({"shade":128})", R"({"shade":-129})", R"({"shade":"Dark"})"}) {
    EXPECT_FALSE(FromJsonText<Painted>(bad)) << bad;
  }
  auto dark = FromJsonText<Painted>(R"({"shade":1.0})");
  ASSERT_TRUE(dark);
  EXPECT_EQ(dark->shade, Shade::Dark);
  EXPECT_EQ(ToJsonText(*dark), R"({"shade":1})");
}

TEST(JsonRecordTest, NonFiniteValuesAreWrittenSoTheRecordReadsBack) {
  Sample sample;
  // JSON has no way to write infinity or NaN. What is written instead must still suit the field,
  // and the NaN in the list reads back as 0.
  sample.ratio = std::numeric_limits<float>::infinity();
  sample.speeds = {std::nanf("")};
  Wide wide;
  wide.exact = -std::numeric_limits<double>::infinity();
  ASSERT_TRUE(FromJsonText<Sample>(ToJsonText(sample)));
  EXPECT_EQ(FromJsonText<Sample>(ToJsonText(sample))->speeds, std::vector<float>{0});
  ASSERT_TRUE(FromJsonText<Wide>(ToJsonText(wide)));
}

}  // namespace
}  // namespace keystride
