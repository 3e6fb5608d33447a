/*
 * Starts a Storage over a folder holding both kinds of file and checks that its constructor
 * deletes leftovers of interrupted writes and keeps the rest.
 */
#include "platform/io/storage.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace keystride {
namespace {

TEST(StorageTest, CopiesOfInterruptedSavesAreRemovedAtStartAndNothingElse) {
  testing::TempDir dir;
  // The second and third look like leftovers, but the part after .tmp- is letters in one and empty
  // in the other, not digits.
  const auto kept = {"profile", "notes.tmp-abc", "x.tmp-", "songs/a.mid"};
  const auto stale = {"profile.tmp-123", "songs/a.mid.tmp-9"};
  for (const char* name : kept) ASSERT_TRUE(Storage::WriteFileAtomic(dir.path() / name, "x"));
  for (const char* name : stale) ASSERT_TRUE(Storage::WriteFileAtomic(dir.path() / name, "x"));

  Storage storage(dir.path(), {});
  for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  for (const char* name : stale) EXPECT_FALSE(std::filesystem::exists(dir.path() / name)) << name;
}

}  // namespace
}  // namespace keystride
