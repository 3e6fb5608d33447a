/*
 * Places box colliders in a test world and asks Physics2D which one lies under a point. A layer
 * mask limits the candidates, and the tests compare the name of the object found. Boxes must
 * follow the transforms above them and drop out when switched off or destroyed.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/input/box_collider_2d.h"
#include "platform/input/physics_2d.h"
#include "support/test_world.h"

namespace keystride {
namespace {

class Physics2DTest : public ::testing::Test {
 protected:
  BoxCollider2D& Box(const char* name, int layer, Vector3 at, Vector2 size,
                     Transform* parent = nullptr) {
    GameObject& object = world.engine().CreateGameObject(name, parent);
    object.layer = layer;
    object.transform().localPosition = at;
    return object.AddComponent<BoxCollider2D>(size);
  }
  // Gives an empty string for a miss, so hits and misses compare alike. The text belongs to the
  // object and is valid only while that lives.
  const char* Hit(Vector2 point, uint32_t mask = ~0u) {
    BoxCollider2D* hit = world.engine().Service<Physics2D>().OverlapPoint(point, mask);
    return hit ? hit->gameObject().name().c_str() : "";
  }

  testing::TestWorld world;
};

TEST_F(Physics2DTest, PointsFindTheBoxOnTheMaskedLayersNearestTheViewer) {
  const uint32_t tiles = Physics2D::LayerMask({11});
  const uint32_t board = Physics2D::LayerMask({12});
  Box("board", 12, {0, 0, 10}, {1000, 1000});
  Box("far tile", 11, {0, 0, 1}, {100, 100});
  Box("near tile", 11, {50, 0, 0}, {100, 100});

  EXPECT_STREQ(Hit({-10, 0}, tiles), "far tile");
  EXPECT_STREQ(Hit({60, 0}, tiles), "near tile");  // both hold it: the lower z wins
  EXPECT_STREQ(Hit({60, 0}, board), "board");
  // With every layer allowed the board at z 10 holds the point too, and the tile at z 0 comes
  // first.
  EXPECT_STREQ(Hit({60, 0}), "near tile");
  EXPECT_STREQ(Hit({300, 300}, tiles), "");
  EXPECT_STREQ(Hit({-50, 50}, tiles), "far tile");  // edges belong to the box
  // A mask of 0 allows no layer.
  EXPECT_STREQ(Hit({0, 0}, 0), "");
}

TEST_F(Physics2DTest, BoxesFollowTheirParentsAndLeaveWhenDisabledOrDestroyed) {
  GameObject& root = world.engine().CreateGameObject("line root");
  root.transform().localPosition = {1000, 2000, 0};
  root.transform().localScale = {2, 0.5f, 1};
  BoxCollider2D& tile = Box("tile", 11, {100, 100, 0}, {50, 40}, &root.transform());
  tile.offset = {0, 40};  // centre at (1000 + 200, 2000 + 50 + 20), 100 × 20
  EXPECT_STREQ(Hit({1200, 2070}), "tile");
  // The box spans 1150 to 1250 across and 2060 to 2080 up, so this is just inside its corner and
  // 2059 just below it.
  EXPECT_STREQ(Hit({1151, 2061}), "tile");
  EXPECT_STREQ(Hit({1200, 2059}), "");
  EXPECT_STREQ(Hit({1200, 2050}), "");

  root.SetActive(false);
  EXPECT_STREQ(Hit({1200, 2070}), "");
  root.SetActive(true);
  tile.SetEnabled(false);
  EXPECT_STREQ(Hit({1200, 2070}), "");
  tile.SetEnabled(true);
  EXPECT_STREQ(Hit({1200, 2070}), "tile");
  world.engine().Destroy(root);
  // Switching off works at once, but a destroyed object leaves at the end of the frame.
  world.Step();
  EXPECT_STREQ(Hit({1200, 2070}), "");
}

}  // namespace
}  // namespace keystride
