/*
 * Drives an ObjectPool through its three callbacks: one makes an object, one prepares it on Get
 * and one puts it to rest on Release.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/object_pool.h"
#include "support/test_world.h"

namespace keystride {
namespace {

TEST(ObjectPoolTest, ReusesTheOldestIdleObjectAndNeverHandsOneOutTwice) {
  testing::TestWorld world;
  int made = 0;
  ObjectPool<GameObject> pool(
      [&]() -> GameObject& {
        return world.engine().CreateGameObject("view_" + std::to_string(made++));
      },
      [](GameObject& o) { o.SetActive(true); }, [](GameObject& o) { o.SetActive(false); });
  pool.Prewarm(2);
  EXPECT_EQ(pool.CountInactive(), 2u);
  GameObject& first = pool.Get();
  GameObject& second = pool.Get();
  GameObject& third = pool.Get();  // made when none is idle
  EXPECT_EQ(first.name(), "view_0");
  EXPECT_EQ(third.name(), "view_2");
  EXPECT_TRUE(third.activeSelf());
  pool.Release(second);
  // Second went back before first, so Get returns them in that order. The repeated Release must
  // not queue second again. Only two are idle, because third is still out.
  pool.Release(first);
  pool.Release(second);  // already idle
  EXPECT_FALSE(first.activeSelf());
  EXPECT_EQ(pool.CountInactive(), 2u);
  EXPECT_EQ(&pool.Get(), &second);
  EXPECT_EQ(&pool.Get(), &first);
  EXPECT_EQ(pool.CountAll(), 3u);
}

}  // namespace
}  // namespace keystride
