#include "platform/render/rich_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace keystride {
namespace {

// A line written as "text" for a run in the label's colour and "[RRGGBB:text]" for a coloured
// one, so that a case reads as the runs it makes.
std::string Show(const std::vector<RichRun>& line) {
  std::string shown;
  for (const RichRun& run : line) {
    if (!run.color) {
      shown += run.text;
      continue;
    }
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%02X%02X%02X", static_cast<int>(run.color->r * 255 + 0.5f),
                  static_cast<int>(run.color->g * 255 + 0.5f),
                  static_cast<int>(run.color->b * 255 + 0.5f));
    shown += "[" + std::string(hex) + ":" + run.text + "]";
  }
  return shown;
}

TEST(RichTextTest, ColourTagsMakeRunsAndAnythingElseIsText) {
  struct Case {
    const char* text;
    bool tagged;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Only <color=#FF6347>12</color> to go\nContinue?",
       true,
       {"Only [FF6347:12] to go", "Continue?"}},
      {"<color=#00ff00>a<color=#0000FF>b</color>c</color>d",
       true,
       {"[00FF00:a][0000FF:b][00FF00:c]d"}},
      {"<color=#FF634780>half", true, {"[FF6347:half]"}},  // open to the end
      {"<color=red>x</color>", false, {"<color=red>x</color>"}},
      {"<color=#FF63>x", false, {"<color=#FF63>x"}},
      {"a</color>b", false, {"a</color>b"}},
      {"<color=#FF6347", false, {"<color=#FF6347"}},
      {"", false, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RichText::HasTags(c.text), c.tagged);
    std::vector<std::string> lines;
    for (const auto& line : RichText::Lines(c.text)) lines.push_back(Show(line));
    EXPECT_EQ(lines, c.lines);
  }
  EXPECT_NEAR(RichText::Lines("<color=#FF634780>x")[0][0].color->a, 128 / 255.0f, 1e-6);
}

}  // namespace
}  // namespace keystride
