/*
 * Drives the scene manager frame by frame and compares three records: the controller hooks in
 * g_log, the activated scene names, and the clicks taken by each scene's button. The fixture
 * registers four scenes whose builders hang a button and a recording controller on the root. Cases
 * show screens or open popups, step the world so that hooks and animations can run, then check the
 * records. They clear g_log or clicks between phases, while activated grows over the whole case.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/scripted_input.h"
#include "platform/render/canvas.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scene_controller.h"
#include "platform/ui/scene_popup_manager.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// Shared by all cases in the process, so the fixture's constructor empties it before each one.
std::vector<std::string> g_log;

class RecordingController : public SceneController {
 public:
  explicit RecordingController(bool keepOnBack = false) : keepOnBack_(keepOnBack) {}
  void OnDataSet(const std::any& data) override {
    // The cast throws std::bad_any_cast for anything but an int, so cases pass plain ints or
    // nothing; ShowScreen("Game", 5) logs "Game.data=5".
    g_log.push_back(sceneName() + ".data=" +
                    (data.has_value() ? std::to_string(std::any_cast<int>(data)) : "none"));
  }
  void OnEnabledAfterStart() override { g_log.push_back(sceneName() + ".enabled"); }
  void OnKeyBack() override {
    g_log.push_back(sceneName() + ".back");
    // The base handler does the closing, so skipping it logs the key and leaves the scene open.
    if (!keepOnBack_) SceneController::OnKeyBack();
  }

 protected:
  void OnSceneEnable() override { g_log.push_back(sceneName() + ".OnEnable"); }

 private:
  bool keepOnBack_;
};

class ScenePopupManagerTest : public ::testing::Test {
 protected:
  ScenePopupManagerTest()
      : input(world.engine().SetService<Input>(std::make_unique<ScriptedInput>(world.engine()))),
        manager(ScenePopupManager::Instance()) {
    g_log.clear();
    for (const char* name : {"Home", "Game", "Popup", "Box"}) {
      // The name is captured as a pointer to a string literal, so it stays valid after the loop
      // has ended.
      manager.RegisterScene(name, [this, name](GameObject& root) -> SceneController& {
        // A button on each scene (the whole screen for screens), to see what takes presses.
        const bool screen = std::string(name) == "Home" || std::string(name) == "Game";
        // At 600 by 400 a popup takes the press at (540, 960) but leaves the corner at (5, 5)
        // uncovered.
        root.AddComponent<UIRect>(screen ? Canvas::kReferenceSize : Vector2{600, 400});
        root.AddComponent<Image>();
        root.AddComponent<Button>().onClick.Subscribe([this, name] { clicks.push_back(name); });
        // Box alone is built to stay open on the back key.
        return root.AddComponent<RecordingController>(std::string(name) == "Box");
      });
    }
    manager.onSceneActivated.Subscribe(
        [this](const std::string& name) { activated.push_back(name); });
  }

  void Back() {
    // One step delivers the key; a case that needs a popup's closing animation to end must step
    // further itself.
    input.StrokeKey(Key::Escape);
    world.Step();
  }
  void Tap() {
    input.Tap(1, {540, 960});
    world.Step(2);
  }
  // An open popup wins over the screen beneath it; with neither, the name is empty.
  std::string Top() const {
    SceneController* top = manager.topPopup() ? manager.topPopup() : manager.topScreen();
    return top ? top->sceneName() : "";
  }

  // Must stay declared before input, which is built from its engine: members are initialised in
  // declaration order, whatever the initializer list says.
  testing::TestWorld world;
  ScriptedInput& input;
  ScenePopupManager& manager;
  std::vector<std::string> activated, clicks;
};

TEST_F(ScenePopupManagerTest, ScreensStackAndControllerHooksRunInOrder) {
  manager.firstSceneName = "Home";
  world.Step(2);  // the manager starts, shows Home; Home starts the frame after
  EXPECT_EQ(g_log, (std::vector<std::string>{"Home.data=none", "Home.OnEnable", "Home.enabled"}));
  g_log.clear();

  manager.ShowScreen("Game", 5);
  world.Step();
  EXPECT_EQ(Top(), "Game");
  EXPECT_EQ(manager.screenCount(), 2u);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Game.data=5", "Game.OnEnable", "Game.enabled"}));
  g_log.clear();

  Back();  // the default back key closes the screen; Home comes back
  EXPECT_EQ(Top(), "Home");
  EXPECT_EQ(g_log, (std::vector<std::string>{"Game.back", "Home.OnEnable", "Home.enabled"}));
  g_log.clear();
  Back();  // the last screen stays
  world.Step();
  EXPECT_EQ(Top(), "Home");
  EXPECT_EQ(manager.screenCount(), 1u);

  manager.ShowScreen("Game", 1);
  // No step separates the two calls, so the stack goes from Home to Home and Game and back to Home
  // within one frame.
  manager.ShowScreen("Home", 2);  // already in the stack: back down to it, with the new data
  world.Step();
  EXPECT_EQ(manager.screenCount(), 1u);
  EXPECT_EQ(g_log.back(), "Home.enabled");
  // Searched for rather than compared as a whole, since Game's hooks may have logged entries in
  // between.
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "Home.data=2"), g_log.end());
  EXPECT_EQ(world.engine().FindScene("Game"), nullptr);
  // Home at the start, Game, Home by the back key, then Game and Home from the two calls; the back
  // press on the last screen adds no entry.
  EXPECT_EQ(activated, (std::vector<std::string>{"Home", "Game", "Home", "Game", "Home"}));

  // No scene is registered under this name, and the stack keeps its top.
  manager.ShowScreen("Nowhere");
  EXPECT_EQ(Top(), "Home");
}

TEST_F(ScenePopupManagerTest, PopupsSitOverAShieldAndTheBackKeyGoesToTheTopOne) {
  manager.ShowScreen("Home");
  world.Step();
  Tap();
  EXPECT_EQ(clicks, std::vector<std::string>{"Home"});

  int closed = 0;
  manager.OpenPopup("Popup", 7, [&] { ++closed; });
  manager.OpenPopup("Box");
  world.Step(30);  // opening animations done
  EXPECT_EQ(Top(), "Box");
  GameObject& shield = manager.shield();
  EXPECT_TRUE(shield.activeSelf());
  auto order = [](const SceneController* c) {
    return c->gameObject().GetComponent<Canvas>()->sortingOrder;
  };
  // Copied as a number because the shield moves when Box closes; the later checks read the canvas
  // again.
  const int shieldOrder = shield.GetComponent<Canvas>()->sortingOrder;
  EXPECT_LT(shieldOrder, order(manager.topPopup()));
  EXPECT_GT(shieldOrder, ScenePopupManager::kPopupOrder + 10);  // above the first popup
  Tap();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Home", "Box"}));

  g_log.clear();
  Back();  // Box keeps itself open on the back key
  world.Step(30);
  EXPECT_EQ(g_log, std::vector<std::string>{"Box.back"});
  manager.Close();  // closes Box with its animation
  // Popup is on top as soon as Close returns, while the Box scene is checked to be gone only after
  // the animation's frames.
  EXPECT_EQ(Top(), "Popup");
  world.Step(30);
  EXPECT_EQ(world.engine().FindScene("Box"), nullptr);
  // The same shield has dropped from between the two popups to below the one that is left.
  EXPECT_LT(shield.GetComponent<Canvas>()->sortingOrder, order(manager.topPopup()));
  EXPECT_LT(shield.GetComponent<Canvas>()->sortingOrder, ScenePopupManager::kPopupOrder + 10);
  clicks.clear();
  // Home's button covers this point too, so an empty click list shows that the press did not fall
  // through.
  input.Tap(1, {5, 5});  // the shield takes presses beside the popup
  world.Step(2);
  EXPECT_TRUE(clicks.empty());

  Back();
  EXPECT_EQ(closed, 0);  // waits for the closing animation
  world.Step(30);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(shield.activeSelf());
  EXPECT_EQ(manager.popupCount(), 0u);
  // Each close activates the scene uncovered by it: Popup after Box, then Home after Popup.
  EXPECT_EQ(activated, (std::vector<std::string>{"Home", "Popup", "Box", "Popup", "Home"}));
  Tap();
  EXPECT_EQ(clicks, std::vector<std::string>{"Home"});
}

TEST_F(ScenePopupManagerTest, ShowingAScreenClosesThePopups) {
  manager.ShowScreen("Home");
  int closed = 0;
  manager.OpenPopup("Popup", 1, [&] { ++closed; });
  world.Step();
  manager.ShowScreen("Game");
  // Checked without a step in between: ShowScreen runs the close callback itself, where the back
  // key waits for the animation.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(manager.popupCount(), 0u);
  EXPECT_FALSE(manager.shield().activeSelf());
  world.Step();
  EXPECT_EQ(world.engine().FindScene("Popup"), nullptr);
}

TEST_F(ScenePopupManagerTest, LoadingOverlayIsCountedAndBlocksPresses) {
  manager.ShowScreen("Home");
  world.Step();
  manager.ShowLoading();
  manager.ShowLoading();
  // Two shows and one hide leave a count of 1, so the overlay stays up.
  manager.HideLoading();
  EXPECT_EQ(manager.loadingCount(), 1);
  EXPECT_TRUE(manager.loadingOverlay().activeSelf());
  Tap();
  EXPECT_TRUE(clicks.empty());
  manager.HideLoading();
  manager.HideLoading();  // never below zero
  EXPECT_EQ(manager.loadingCount(), 0);
  EXPECT_FALSE(manager.loadingOverlay().activeSelf());
  manager.ShowLoading();
  manager.ShowLoading();
  // Passing true drops the whole count at once, here from 2 to 0.
  manager.HideLoading(true);
  EXPECT_EQ(manager.loadingCount(), 0);
  EXPECT_FALSE(manager.loadingOverlay().activeSelf());
  Tap();
  EXPECT_EQ(clicks, std::vector<std::string>{"Home"});
}

}  // namespace
}  // namespace keystride
