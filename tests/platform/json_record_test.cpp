#include "platform/io/json_record.h"

#include <gtest/gtest.h>

namespace keystride {
namespace {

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

TEST(JsonRecordTest, InvalidUtf8InTextIsReplacedNotThrown) {
  Sample sample;
  sample.name = "bad\xff";
  auto back = FromJsonText<Sample>(ToJsonText(sample));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "bad\xEF\xBF\xBD");
}

}  // namespace
}  // namespace keystride
