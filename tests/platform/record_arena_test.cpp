/*
 * Checks that RecordArena hands back texts and lists unchanged, and that KeepShared() stores equal
 * values once until Seal(). Sharing is judged by comparing data addresses, since equal contents
 * alone would not show it.
 */
#include "platform/core/record_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace keystride {
namespace {

TEST(RecordArenaTest, TextsOfEveryLengthReadBackFromTheArenaAndFromTheirOwnCopies) {
  RecordArena arena(64);  // small blocks: most texts need a new one, some a block of their own
  std::vector<std::pair<std::string, CompactText>> kept;
  // The lengths lie around the 64-byte block size and around 255, and 70000 is more than 16 bits
  // can count. Nothing is compared until the last text is stored, so the earlier ones must survive
  // the new blocks.
  for (size_t length : {0u, 1u, 63u, 64u, 254u, 255u, 70000u}) {
    std::string text(length, 'a');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
    kept.emplace_back(text, arena.Keep(text));
    kept.emplace_back(text + "!", CompactText(text + "!"));
  }
  for (const auto& [expected, text] : kept) {
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_EQ(text.empty(), expected.empty());
  }
}

TEST(RecordArenaTest, EqualSharedValuesAreStoredOnce) {
  RecordArena arena(1024);
  const CompactText first = arena.KeepShared(std::string("Traditional"));
  const CompactList<float> speeds =
      arena.KeepShared(std::span<const float>(std::vector{1.f, 2.f, 3.f}));
  EXPECT_EQ(arena.KeepShared(std::string("Traditional")).view().data(), first.view().data());
  EXPECT_EQ(arena.KeepShared(std::span<const float>(std::vector{1.f, 2.f, 3.f})).data(),
            speeds.data());
  EXPECT_NE(arena.KeepShared(std::string("Tradition")).view().data(), first.view().data());
  // Keep() makes a new copy even when an equal shared one exists.
  EXPECT_NE(arena.Keep(std::string("Traditional")).view().data(), first.view().data());
  arena.Seal();  // later values are stored anew, the earlier ones stay
  EXPECT_NE(arena.KeepShared(std::string("Traditional")).view().data(), first.view().data());
  EXPECT_EQ(first, "Traditional");
  EXPECT_EQ(speeds, (std::vector{1.f, 2.f, 3.f}));
}

}  // namespace
}  // namespace keystride
