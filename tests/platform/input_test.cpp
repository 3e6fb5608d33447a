/*
 * Checks what a frame sees of the player's input, from two sides: calls on a scripted input, and
 * SDL events pushed onto SDL's own queue. Both fixtures install their input as the world's Input
 * service, and a test then queues events and calls world.Step() to run the frame that turns them
 * into touches, keys, text and compositions. Events queued between two steps share a frame, but a
 * finger's press and release are spread over two so that both phases show. The SDL half also
 * covers what goes beyond input: quitting, pausing and waking the frame loop from its sleep.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "backends/sdl/sdl_event_wait.h"
#include "backends/sdl/sdl_input.h"
#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/input/scripted_input.h"
#include "support/test_world.h"

namespace keystride {
namespace {

class InputTest : public ::testing::Test {
 protected:
  InputTest()
      : input(world.engine().SetService<Input>(std::make_unique<ScriptedInput>(world.engine()))) {}

  // Keeps the order of input.touches(), so comparing the result with a list checks the number and
  // order of the touches as well as their phases.
  std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> phases;
    for (const Touch& touch : input.touches()) phases.push_back(touch.phase);
    return phases;
  }

  // Declared before input, because members are built in this order and input's initialiser
  // installs the service through the world's engine.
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
  // The change since the previous frame: from (10, 20) to (15, 40) is (5, 20).
  EXPECT_EQ(input.touches()[0].deltaPosition, (Vector2{5, 20}));
  input.Release(3);
  world.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
  // Release() takes no position, so the ended touch keeps the last one it moved to. It is reported
  // for this one frame and gone in the next.
  EXPECT_EQ(input.touches()[0].position, (Vector2{15, 40}));
  world.Step();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, ATapBetweenFramesIsBeganThenEndedAndOthersKeepTheirOrder) {
  input.Press(0, {1, 1});
  world.Step();
  // Finger 0 is already down when these three calls queue up. The next frame shows its cancel and
  // the first tap's press, the one after shows that tap's end, and the second tap then takes two
  // more frames. Finger 0 stays first in the list although its cancel was queued after the tap.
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
  // A position makes the key hold a touch there; nullopt leaves it a plain key. D is mapped and X
  // is not, so the two keys and the finger make two touches, not three.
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
  // X went down and up before the frame, so both edges are reported while GetKey(), which tells
  // whether the key is held now, is already false.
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

  // Finger 1 is still down and the key's earlier touch has ended, so the new touch gets number 2
  // again. Its release waits a frame, as a finger's tap does.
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
  // Text typed in several pieces before a frame is joined in order, "ab" and "ç" to "abç", and the
  // next frame starts empty.
  EXPECT_EQ(input.text(), "abç");
  world.Step();
  EXPECT_FALSE(input.backKeyDown());
  EXPECT_EQ(input.text(), "");
}

}  // namespace
}  // namespace keystride

namespace keystride {
namespace {

// SDL's events as the window would deliver them, on a 1080 × 1920 output without a window.
class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest()
      : input(world.engine().SetService<Input>(std::make_unique<SdlInput>(world.engine()))) {
    // SDL's queue belongs to the process, not to the world, so events left by an earlier test
    // would otherwise be read in this one's first frame.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // Takes y from the top, as SDL does. SDL_Event is a union, so motion and button events fill
  // different members. A motion here carries the left button's mask even after the button is up,
  // so a touch has to follow the button events and not that mask.
  static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion = {type, 0, 0, which, SDL_BUTTON_LMASK, x, y, 0, 0};
    } else {
      event.button = {type, 0, 0, which, SDL_BUTTON_LEFT, 0, 1, 0, x, y};
    }
    SDL_PushEvent(&event);
  }
  // x and y are fractions of the output's size: on 1080 × 1920, (0.5, 0.25) is 540 across and 480
  // down, which the game sees as (540, 1440) from the bottom.
  static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 7;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    SDL_PushEvent(&event);
  }
  static void KeyStroke(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.keysym.sym = key;
      SDL_PushEvent(&event);
    }
  }

  // Inside the fixture this function hides the enumeration of the same name wherever a plain type
  // is named, hence keystride::Key in the vector further down. Key::D still compiles, since lookup
  // before :: passes over functions.
  static void Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&event);
  }
  static void Editing(const char* text, int cursor) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, text, sizeof(event.edit.text));
    event.edit.start = cursor;
    SDL_PushEvent(&event);
  }

  testing::TestWorld world;
  Input& input;
};

TEST_F(SdlInputTest, TheMouseIsFingerZeroAndFingersAreNumberedFromOne) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);  // a touch's copy as a mouse: ignored
  Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f);
  world.Step();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touches()[0].fingerId, 0);
  // 200 from the top of a 1920 high output is 1920 - 200 = 1720 from the bottom.
  EXPECT_EQ(input.touches()[0].position, (Vector2{100, 1720}));  // screen y grows upward
  EXPECT_EQ(input.touches()[1].fingerId, 1);
  EXPECT_EQ(input.touches()[1].position, (Vector2{540, 1440}));

  Mouse(SDL_MOUSEMOTION, 150, 200);
  Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f);
  world.Step();
  EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Moved);
  EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Ended);
  Mouse(SDL_MOUSEBUTTONUP, 150, 200);
  Mouse(SDL_MOUSEMOTION, 300, 300);  // moving without the button is no touch
  world.Step();
  EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Ended);
  world.Step();
  EXPECT_EQ(input.touchCount(), 0);
  // The pointer is followed without a touch too: 1920 - 300 = 1620.
  EXPECT_EQ(input.pointerPosition(), (Vector2{300, 1620}));
}

TEST_F(SdlInputTest, KeysTheAndroidBackKeyAndClosingTheWindow) {
  KeyStroke(SDLK_d);
  KeyStroke(SDLK_AC_BACK);
  world.Step();
  EXPECT_TRUE(input.GetKeyDown(Key::D));
  EXPECT_TRUE(input.backKeyDown());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  world.Step();
  EXPECT_TRUE(world.engine().quitRequested());
}

// The frame loop sleeps between paced frames; a key must end that sleep, not wait for the next
// frame, and still be there for the frame the loop then runs.
TEST_F(SdlInputTest, AKeyOrAnotherThreadsWakeEndsTheFrameLoopsSleep) {
  // The sleep itself is under test, so this needs a clock that runs in real time. SleepUntil()
  // returns true when an event ended the sleep and false when the time ran out.
  RealClock clock;
  clock.SetEventWait(std::make_unique<SdlEventWait>());
  Key(SDL_KEYDOWN, SDLK_d);
  // Not woken, this would sleep the whole minute and say so.
  EXPECT_TRUE(clock.SleepUntil(clock.Now() + 60));
  world.Step();
  EXPECT_TRUE(input.GetKeyDown(Key::D));

  // The wake may come before the sleep has begun. It stays in the queue as an event, so the sleep
  // still ends at once.
  std::thread waker([&clock] { clock.Wake(); });  // a MIDI keyboard's thread
  EXPECT_TRUE(clock.SleepUntil(clock.Now() + 60));
  // The thread uses clock by reference, and destroying a std::thread that is still joinable ends
  // the program.
  waker.join();
  world.Step();  // reads the wake's own event, which is nothing to the game
  EXPECT_TRUE(input.keyPresses().empty());
  // The step above emptied the queue, so nothing cuts this sleep short and it lasts its 5 ms.
  EXPECT_FALSE(clock.SleepUntil(clock.Now() + 0.005));
}

// Keeps the argument of each call, so that a doubled pause or resume would show as two equal
// values in a row.
class PauseLog : public Component {
 public:
  std::vector<bool> calls;

 protected:
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

TEST_F(SdlInputTest, LosingFocusOrBeingMinimisedPausesOnceAsTheBackgroundDoes) {
  auto& log = world.engine().CreateGameObject("log").AddComponent<PauseLog>();
  auto window = [](Uint8 windowEvent) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    SDL_PushEvent(&event);
  };
  auto app = [](Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
  };
  window(SDL_WINDOWEVENT_FOCUS_GAINED);  // a window's first focus returns from nowhere
  world.Step();
  EXPECT_TRUE(log.calls.empty());
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_MINIMIZED);
  world.Step();
  window(SDL_WINDOWEVENT_RESTORED);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  world.Step();
  // Four events in one frame, yet one pause and one resume: losing focus and going to the
  // background count as a single absence.
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  app(SDL_APP_WILLENTERBACKGROUND);
  app(SDL_APP_DIDENTERFOREGROUND);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  world.Step();
  EXPECT_EQ(log.calls, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SdlInputTest, EditingKeysWithRepeatsAndInputMethodCompositions) {
  // The press and its repeat give two Left entries in keyPresses(), and the release adds none.
  Key(SDL_KEYDOWN, SDLK_LEFT);
  Key(SDL_KEYDOWN, SDLK_LEFT, true);  // held: the keyboard repeats it
  Key(SDL_KEYUP, SDLK_LEFT);
  for (SDL_Keycode key : {SDLK_RIGHT, SDLK_HOME, SDLK_END, SDLK_BACKSPACE, SDLK_DELETE}) {
    KeyStroke(key);
  }
  Editing("にほ", 1);
  world.Step();
  EXPECT_EQ(
      input.keyPresses(),
      (std::vector<keystride::Key>{keystride::Key::Left, keystride::Key::Left,
                                   keystride::Key::Right, keystride::Key::Home, keystride::Key::End,
                                   keystride::Key::Backspace, keystride::Key::Delete}));
  EXPECT_EQ(input.composition(), "にほ");
  EXPECT_EQ(input.compositionCursor(), 1);

  // A composition longer than an event's buffer comes whole, in memory the reader frees.
  const std::string longer = "にほんごのにゅうりょくをためすながいぶんしょうです";
  // The text is 25 characters of three bytes each, 75 in all, while the plain editing event has
  // room for 32 with the terminator.
  SDL_Event ext{};
  ext.type = SDL_TEXTEDITING_EXT;
  // Copied with SDL's allocator because whoever takes the event off the queue releases the text
  // with SDL_free.
  ext.editExt.text = SDL_strdup(longer.c_str());
  ext.editExt.start = 3;
  SDL_PushEvent(&ext);
  world.Step();
  EXPECT_EQ(input.composition(), longer);
  EXPECT_EQ(input.compositionCursor(), 3);

  SDL_Event committed{};
  committed.type = SDL_TEXTINPUT;
  SDL_strlcpy(committed.text.text, "日本語", sizeof(committed.text.text));
  SDL_PushEvent(&committed);
  // The empty composition after the committed text is what clears the old one, which is held from
  // frame to frame until then.
  Editing("", 0);
  world.Step();
  EXPECT_EQ(input.text(), "日本語");
  EXPECT_EQ(input.composition(), "");
  EXPECT_TRUE(input.keyPresses().empty());
}

}  // namespace
}  // namespace keystride
