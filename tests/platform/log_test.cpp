/*
 * Checks how Log strips colour tags or turns them into terminal codes, leaving incomplete tags as
 * text.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace keystride {
namespace {

TEST(LogTest, MarkupIsStrippedOrTurnedIntoColourOnlyWhereATagIsComplete) {
  const std::pair<const char*, const char*> cases[] = {
      {"<color=red>fail</color>ed", "failed"},
      {"a < b <c> </col", "a < b <c> </col"},
      {"<color=red no end", "<color=red no end"},
      {"<<color=blue>x</color></color>", "<x"},
  };
  for (const auto& [message, plain] : cases) {
    EXPECT_EQ(Log::StripMarkup(message), plain) << message;
  }
  // Red becomes code 31 and its closing tag the reset code 0. The unknown colour pink vanishes
  // without a code.
  EXPECT_EQ(Log::MarkupToAnsi("<color=red>a</color>b<color=pink>c"), "\033[31ma\033[0mbc");
}

}  // namespace
}  // namespace keystride
