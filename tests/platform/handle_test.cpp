/*
 * Handles to objects, components and scenes must read empty once their target is destroyed, even
 * if its storage is reused. Each test takes handles, destroys something, steps the world and reads
 * them again.
 */
#include "platform/core/handle.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace keystride {
namespace {

struct Marker : Component {};

TEST(HandleTest, ReadsEmptyFromTheDestroyCallOnAndNeverNamesTheNextObjectInItsSlot) {
  testing::TestWorld world;
  GameObject& first = world.engine().CreateGameObject("first");
  Handle<GameObject> object(&first);
  Handle<Marker> marker(&first.AddComponent<Marker>());
  EXPECT_EQ(object.Get(), &first);
  EXPECT_TRUE(marker);

  // Destroying the object also empties the handle to its component, before any step has run.
  world.engine().Destroy(first);
  EXPECT_FALSE(object);  // pending: already gone for its holders
  EXPECT_FALSE(marker);
  world.Step();
  EXPECT_EQ(object.Get(), nullptr);

  GameObject& second = world.engine().CreateGameObject("second");  // reuses the freed slot
  EXPECT_EQ(object.Get(), nullptr);
  EXPECT_EQ(Handle<GameObject>(&second).Get(), &second);
  EXPECT_FALSE(Handle<GameObject>());
}

TEST(HandleTest, FollowsAComponentDestroyedAloneAndAnUnloadedScene) {
  testing::TestWorld world;
  Scene& scene = world.engine().CreateScene("popup");
  GameObject& root = world.engine().CreateGameObjectIn(scene, "root");
  Marker& marker = root.AddComponent<Marker>();
  Handle<Marker> component(&marker);
  Handle<Scene> held(&scene);
  Handle<GameObject> object(&root);

  // Destroying one component leaves its object alive, so only the component's handle empties.
  world.engine().Destroy(marker);
  world.Step();
  EXPECT_FALSE(component);
  EXPECT_TRUE(object);

  // Unloading takes the scene's objects with it. From here the handles are read, not the plain
  // references.
  world.engine().UnloadScene(scene);
  world.Step();
  EXPECT_FALSE(held);
  EXPECT_FALSE(object);
}

}  // namespace
}  // namespace keystride
