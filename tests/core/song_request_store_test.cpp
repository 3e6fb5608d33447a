#include "core/song_request_store.h"

#include <gtest/gtest.h>

#include "platform/io/storage.h"
#include "support/test_world.h"

namespace keystride {
namespace {

TEST(SongRequestStoreTest, ALineCutShortStaysOnItsOwnAndTheRequestsAroundItReadBack) {
  testing::TempDir data;
  testing::TestWorld world(data.path());
  SongRequestStore store(world.engine());
  EXPECT_TRUE(store.ReadAll().empty());
  ASSERT_TRUE(store.Keep({1766570000, "Clair de Lune", "me@example.com"}));
  // A copy from elsewhere, cut in the middle of its last record.
  const auto path = data.path() / SongRequestStore::FILE_NAME;
  auto bytes = Storage::ReadFile(path);
  ASSERT_TRUE(bytes);
  std::string text(bytes->begin(), bytes->end());
  ASSERT_TRUE(Storage::WriteFileAtomic(path, text + R"({"time":1766570100,"mess)"));

  ASSERT_TRUE(store.Keep({1766570200, "Gymnopédie \"No. 1\"\nplease", ""}));
  const auto kept = store.ReadAll();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].email, "me@example.com");
  EXPECT_EQ(kept[1].time, 1766570200);
  EXPECT_EQ(kept[1].message, "Gymnopédie \"No. 1\"\nplease");  // one line in the file all the same
}

}  // namespace
}  // namespace keystride
