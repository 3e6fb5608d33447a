/*
 * Steps a countdown through its seconds and checks its label, its ring and its callback, which
 * runs once at the end, or not at all if the count is stopped, restarted or destroyed.
 */
#include "screens/countdown_view.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/label.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace keystride {
namespace {

class CountdownViewTest : public ::testing::Test {
 protected:
  CountdownViewTest() {
    GameObject& object = world.engine().CreateGameObject("Countdown");
    view = &object.AddComponent<CountdownView>();
    view->_txtCountdown = &object.AddComponent<Label>();
    view->_imgCountdown = &object.AddComponent<Image>();
  }
  void Start() {
    view->DoCountdown(8, 1, [this] { ++completions; });
  }

  testing::TestWorld world;
  CountdownView* view = nullptr;
  int completions = 0;
};

TEST_F(CountdownViewTest, CountsEightToNoneWhileTheRingFillsThenCompletesOnce) {
  view->_imgCountdown->fillAmount = 0.7f;  // left over from an earlier countdown
  Start();
  EXPECT_EQ(view->_txtCountdown->text, "8");
  EXPECT_EQ(view->_imgCountdown->fillAmount, 0);
  for (int left = 7; left >= 1; --left) {
    world.StepSeconds(1);
    EXPECT_EQ(view->_txtCountdown->text, std::to_string(left));
    // The ring shows the share already spent: with 7 left it stands at 1/8 = 0.125.
    EXPECT_NEAR(view->_imgCountdown->fillAmount, (8 - left) / 8.0f, 0.01f);
  }
  EXPECT_EQ(completions, 0);
  // The extra 0.05 s carries the count past its end despite rounding in the steps.
  world.StepSeconds(1.05);
  EXPECT_EQ(view->_txtCountdown->text, "0");
  EXPECT_EQ(view->_imgCountdown->fillAmount, 1);
  EXPECT_EQ(completions, 1);
  world.StepSeconds(2);
  EXPECT_EQ(completions, 1);
}

TEST_F(CountdownViewTest, AStoppedRestartedOrDestroyedCountdownNeverCompletes) {
  Start();
  world.StepSeconds(3);
  view->StopCountdown();
  world.StepSeconds(6);
  EXPECT_EQ(view->_txtCountdown->text, "5");
  EXPECT_EQ(completions, 0);

  Start();  // starts over from the full count
  world.StepSeconds(5);
  // The replaced countdown had 3 s left, so it would have completed within the next 5 if the
  // restart had not dropped it.
  Start();
  world.StepSeconds(5);
  EXPECT_EQ(view->_txtCountdown->text, "3");
  EXPECT_EQ(completions, 0);

  world.engine().Destroy(view->gameObject());
  world.StepSeconds(10);
  EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace keystride
