#include <gtest/gtest.h>

#include <vector>

#include "platform/scripted_input.h"
#include "support/test_world.h"

namespace keystride {
namespace {

class InputTest : public ::testing::Test {
 protected:
  InputTest()
      : input(world.engine().SetService<Input>(std::make_unique<ScriptedInput>(world.engine()))) {}

  std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> phases;
    for (const Touch& touch : input.touches()) phases.push_back(touch.phase);
    return phases;
  }

  testing::TestWorld world;
  ScriptedInput& input;
};

using P = TouchPhase;

TEST_F(InputTest, AFingerGoesThroughItsPhasesOncePerFrame) {
  input.Press(3, {10, 20});
  world.Step();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].fingerId, 3);
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});
  world.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Stationary});
  input.Move(3, {15, 40});
  world.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Moved});
  EXPECT_EQ(input.touches()[0].deltaPosition, (Vector2{5, 20}));
  input.Release(3);
  world.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
  EXPECT_EQ(input.touches()[0].position, (Vector2{15, 40}));
  world.Step();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, ATapBetweenFramesIsBeganThenEndedAndOthersKeepTheirOrder) {
  input.Press(0, {1, 1});
  world.Step();
  input.Tap(1, {5, 5});
  input.Cancel(0);
  input.Tap(1, {6, 6});  // the same finger again waits for its first tap to end
  world.Step();
  EXPECT_EQ(Phases(), (std::vector<P>{P::Canceled, P::Began}));
  world.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
  world.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});
  EXPECT_EQ(input.touches()[0].position, (Vector2{6, 6}));
  world.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
}

TEST_F(InputTest, MappedKeysHoldATouchAndOtherKeysOnlyReport) {
  input.SetKeyMapping([](Key key) -> std::optional<Vector2> {
    if (key == Key::D) return Vector2{100, 200};
    return std::nullopt;
  });
  input.Press(1, {0, 0});  // a finger already down takes number 1
  input.PressKey(Key::D);
  input.StrokeKey(Key::X);
  world.Step();
  ASSERT_EQ(input.touchCount(), 2);
  const Touch& key = input.touches()[1];
  EXPECT_EQ(key.fingerId, 2);
  EXPECT_EQ(key.phase, P::Began);
  EXPECT_EQ(key.position, (Vector2{100, 200}));
  EXPECT_TRUE(input.GetKeyDown(Key::D));
  EXPECT_TRUE(input.GetKeyDown(Key::X));
  EXPECT_TRUE(input.GetKeyUp(Key::X));
  EXPECT_FALSE(input.GetKey(Key::X));
  world.Step();
  EXPECT_TRUE(input.GetKey(Key::D));
  EXPECT_FALSE(input.GetKeyDown(Key::D));
  EXPECT_EQ(input.FindTouch(2)->phase, P::Stationary);
  input.ReleaseKey(Key::D);
  world.Step();
  EXPECT_EQ(input.FindTouch(2)->phase, P::Ended);
  EXPECT_TRUE(input.GetKeyUp(Key::D));

  input.StrokeKey(Key::D);  // a quick stroke still shows the touch for a frame
  world.Step();
  EXPECT_EQ(input.FindTouch(2)->phase, P::Began);
  world.Step();
  EXPECT_EQ(input.FindTouch(2)->phase, P::Ended);
}

TEST_F(InputTest, EscapeIsTheBackKeyForOneFrameAndTextArrivesPerFrame) {
  input.StrokeKey(Key::Escape);
  input.Type("ab");
  input.Type("ç");
  world.Step();
  EXPECT_TRUE(input.backKeyDown());
  EXPECT_EQ(input.text(), "abç");
  world.Step();
  EXPECT_FALSE(input.backKeyDown());
  EXPECT_EQ(input.text(), "");
}

}  // namespace
}  // namespace keystride
