/*
 * Drives tweens, sequences and the animator on a simulated clock and checks the values they write
 * and the callbacks they fire. A frame is 1/60 s, so Step(30) moves time on by half a second, and
 * the expected numbers follow from that. Setters receive values while the world steps, and a Tween
 * or Sequence handle configures the motion or stops it later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/time/animator.h"
#include "platform/time/tween_manager.h"
#include "support/test_world.h"

namespace keystride {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  TweenManager& tweens() { return world.engine().Service<TweenManager>(); }
  testing::TestWorld world;
};

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndHaveTheirShape) {
  struct Case {
    Ease ease;
    float atQuarter;
    float atHalf;
  };
  // Most rows can be checked by hand: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. OutBounce at
  // 0.5 is already in its second arc, 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.5f},        {Ease::InQuad, 0.0625f, 0.25f},
      {Ease::OutQuad, 0.4375f, 0.75f},    {Ease::InOutQuad, 0.125f, 0.5f},
      {Ease::InCubic, 0.015625f, 0.125f}, {Ease::OutCubic, 0.578125f, 0.875f},
      {Ease::InOutSine, 0.146447f, 0.5f}, {Ease::OutBounce, 0.472656f, 0.765625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 0), 0);
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 1), 1);
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.atQuarter, 1e-5);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-5);
  }
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
}

TEST_F(TweenTest, ValuesFollowTheEaseAndEndExactlyWithOneCompletion) {
  float f = -1;
  int n = -1;
  Color c;
  int completions = 0;
  tweens()
      .FromTo<float>(0, 10, 1.0, [&](float v) { f = v; })
      .SetEase(Ease::OutQuad)
      .OnComplete([&] { ++completions; });
  tweens().FromTo<int>(0, 7, 1.0, [&](int v) { n = v; });
  tweens().FromTo<Color>(Color::Black(), Color::White().WithAlpha(0), 1.0, [&](Color v) { c = v; });

  // Half way through, OutQuad gives 1 - 0.5 * 0.5 = 0.75 of the way to 10, while the other two
  // tweens, without a SetEase call, run linearly. Alpha falls from 1 to 0 as the colour channels
  // rise.
  world.Step(30);
  EXPECT_NEAR(f, 7.5f, 1e-3);
  EXPECT_EQ(n, 4);  // 3.5 rounds away from zero
  EXPECT_NEAR(c.r, 0.5f, 1e-3);
  EXPECT_NEAR(c.a, 0.5f, 1e-3);
  world.Step(30);
  EXPECT_FLOAT_EQ(f, 10);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(c, Color::White().WithAlpha(0));
  world.Step(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens().Count(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  Vector3 position{};
  GameObject& object = world.engine().CreateGameObject("a");
  object.transform().localPosition = {0, 0, 0};
  tweens().MoveLocal(object.transform(), {100, 0, 0}, 1.0).SetDelay(0.5);
  world.Step(15);
  object.transform().localPosition = {50, 0, 0};  // moved by someone else during the delay
  // Sixty frames in total: 0.5 s of delay and 0.5 s of movement. From 50 to 100 that is 75; a
  // start value of 0 read at creation would give 50.
  world.Step(15 + 30);
  position = object.transform().localPosition;
  EXPECT_NEAR(position.x, 75, 1e-3);
}

TEST_F(TweenTest, DelayedCallMadeDuringAFrameWaitsItsFullTime) {
  double madeAt = -1, firedAt = -1;
  world.Step(3);
  madeAt = world.engine().time().time;
  tweens().DelayedCall(0.25, [&] { firedAt = world.engine().time().time; });
  world.StepUntil([&] { return firedAt >= 0; }, 100);
  // 0.25 s is 15 frames, and the tolerance is far below one frame, so firing a frame early or late
  // fails.
  EXPECT_NEAR(firedAt - madeAt, 0.25, 1e-6);
}

TEST_F(TweenTest, LoopsYoyoAndKill) {
  float yoyo = -1, endless = -1;
  int yoyoDone = 0, endlessDone = 0;
  tweens()
      .FromTo<float>(0, 1, 1.0, [&](float v) { yoyo = v; })
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([&] { ++yoyoDone; });
  Tween forever =
      tweens().FromTo<float>(0, 1, 1.0, [&](float v) { endless = v; }).SetLoops(-1).OnComplete([&] {
        ++endlessDone;
      });

  // The yoyo tween is half way back from 1 to 0, the endless one half way through its second run
  // from 0, so both read 0.5.
  world.Step(90);  // 1.5 s
  EXPECT_NEAR(yoyo, 0.5f, 1e-3);
  EXPECT_NEAR(endless, 0.5f, 1e-3);
  world.Step(30);
  EXPECT_NEAR(yoyo, 0, 1e-4);
  EXPECT_EQ(yoyoDone, 1);
  world.Step(15);
  EXPECT_TRUE(forever.IsActive());
  // Plain Kill leaves the value where it was and skips OnComplete; Kill(true), used further down
  // on a live tween, writes the end value and completes.
  forever.Kill();
  float killedAt = endless;
  world.Step(10);
  EXPECT_FLOAT_EQ(endless, killedAt);
  EXPECT_EQ(endlessDone, 0);
  EXPECT_FALSE(forever.IsActive());
  forever.SetEase(Ease::OutQuad).Kill(true);  // a dead handle does nothing

  float jumped = 0;
  int jumpedDone = 0;
  Tween toEnd = tweens().FromTo<float>(0, 4, 2.0, [&](float v) { jumped = v; }).OnComplete([&] {
    ++jumpedDone;
  });
  world.Step(10);
  toEnd.Kill(true);
  EXPECT_FLOAT_EQ(jumped, 4);
  EXPECT_EQ(jumpedDone, 1);
}

TEST_F(TweenTest, SequencePlacesItemsAndRestartsItsLoops) {
  std::vector<std::string> log;
  float x = -1, y = -1;
  Sequence seq = tweens().CreateSequence();
  // One loop lasts 2.5 s: x climbs to 10 by 1.0 while y, joined to the same start, ends at 0.5;
  // the interval runs to 1.5, where the callback fires; x then goes from 10 to 20 by 2.5.
  seq.Append(tweens().FromTo<float>(0, 10, 1.0, [&](float v) { x = v; }).OnComplete([&] {
       log.push_back("x");
     }))
      .Join(tweens().FromTo<float>(0, 1, 0.5, [&](float v) { y = v; }))
      .AppendInterval(0.5)
      .AppendCallback([&] { log.push_back("call"); })
      .Append(tweens().FromTo<float>(10, 20, 1.0, [&](float v) { x = v; }));
  seq.SetLoops(2).OnComplete([&] { log.push_back("done"); });
  // Tweens handed to the sequence stop counting on their own; the manager sees just the sequence.
  EXPECT_EQ(tweens().Count(), 1u);

  world.Step(30);  // 0.5 s
  EXPECT_NEAR(x, 5, 1e-3);
  EXPECT_NEAR(y, 1, 1e-4);
  world.Step(54);  // 1.4 s: in the interval
  EXPECT_EQ(log, std::vector<std::string>{"x"});
  world.Step(6);  // 1.5 s: the callback at the interval's end
  EXPECT_EQ(log, (std::vector<std::string>{"x", "call"}));
  world.Step(30);  // 2.0 s
  EXPECT_NEAR(x, 15, 1e-3);
  world.Step(60);  // 3.0 s: the second loop started over from the first start values
  EXPECT_NEAR(x, 5, 1e-3);
  EXPECT_NEAR(y, 1, 1e-4);
  // 5.5 s in total, past the end of the second loop at 5.0. OnComplete belongs to the whole
  // sequence, so it logs once, after both loops.
  world.Step(150);
  EXPECT_EQ(log, (std::vector<std::string>{"x", "call", "x", "call", "done"}));
  EXPECT_FLOAT_EQ(x, 20);
  EXPECT_EQ(tweens().Count(), 0u);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
  float scaled = 0, real = 0;
  tweens().FromTo<float>(0, 1, 1.0, [&](float v) { scaled = v; });
  tweens().FromTo<float>(0, 1, 1.0, [&](float v) { real = v; }).SetUnscaled();
  world.engine().SetTimeScale(0);
  world.Step(30);
  EXPECT_FLOAT_EQ(scaled, 0);
  EXPECT_NEAR(real, 0.5f, 1e-3);
}

TEST_F(TweenTest, DestroyingALinkedObjectKillsItsTweensAndSequences) {
  GameObject& object = world.engine().CreateGameObject("target");
  int completions = 0;
  tweens().ScaleTo(object.transform(), {2, 2, 2}, 1.0).OnComplete([&] { ++completions; });
  Sequence seq = tweens().CreateSequence();
  // The 0.1 s interval is 6 frames and the object is destroyed after 5, so the sequence has to go
  // although its move has not started yet.
  seq.AppendInterval(0.1).Append(tweens().MoveLocal(object.transform(), {5, 0, 0}, 1.0));
  seq.OnComplete([&] { ++completions; });
  world.Step(5);
  world.engine().Destroy(object);
  world.Step(120);  // would write to the freed transform if still running
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens().Count(), 0u);
}

TEST_F(TweenTest, AnimatorPlaysOneStateAtATimeFromTriggersAndBooleans) {
  GameObject& object = world.engine().CreateGameObject("glow");
  Animator& animator = object.AddComponent<Animator>();
  std::vector<std::string> events;
  animator.onStateStarted.Subscribe([&](const std::string& s) { events.push_back(s + ">"); });
  animator.onStateFinished.Subscribe([&](const std::string& s) { events.push_back(s + "."); });
  Transform* t = &object.transform();
  auto scaleTo = [this, t](float to) {
    return [this, t, to] { return tweens().ScaleTo(*t, {to, to, 1}, 0.5); };
  };
  animator.AddState("Show", scaleTo(2));
  animator.AddState("Hide", scaleTo(0));
  animator.AddBool("show", "Show", "Hide");

  animator.SetBool("show", true);
  world.Step(15);
  animator.SetBool("show", true);  // no change: keeps playing
  world.Step(15);
  EXPECT_FLOAT_EQ(t->localScale.x, 2);
  animator.SetTrigger("Hide");
  world.Step(10);
  // A trigger does not touch the bool, so false is a change here. The interrupted run reports no
  // finish, which is why the log has two Hide> and one Hide.
  animator.SetBool("show", false);  // was still true: starts Hide again, the first is cut short
  world.Step(40);
  EXPECT_FLOAT_EQ(t->localScale.x, 0);
  EXPECT_FALSE(animator.GetBool("show"));
  EXPECT_EQ(events, (std::vector<std::string>{"Show>", "Show.", "Hide>", "Hide>", "Hide."}));
  animator.SetTrigger("Missing");  // logged and ignored
  EXPECT_EQ(animator.currentState(), "Hide");
}

}  // namespace
}  // namespace keystride
