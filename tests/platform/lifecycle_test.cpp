/*
 * Pins down when the engine calls a component's hooks, and in what order, through frames,
 * activation, reparenting, destruction, scene unloading and the end of a run. A recording
 * component appends its tag and the hook's name to one shared log, which the tests compare with
 * the expected sequence. Some hooks run inside the call that causes them, others wait for
 * world.Step(), so where a test reads or clears the log matters. The last test checks that a
 * single instance does not outlive its world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/single_instance.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// Shared by all recorders, so that the order of calls across objects shows too. The fixture
// empties it before each test.
std::vector<std::string> g_calls;

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}

 protected:
  void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag_ + ".Start"); }
  void Update() override { g_calls.push_back(tag_ + ".Update"); }
  void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }
  void OnApplicationPause(bool paused) override {
    g_calls.push_back(tag_ + (paused ? ".Pause" : ".Resume"));
  }
  void OnApplicationQuit() override { g_calls.push_back(tag_ + ".Quit"); }

 private:
  std::string tag_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  testing::TestWorld world;
};

TEST_F(LifecycleTest, HooksRunInDocumentedOrder) {
  GameObject& object = world.engine().CreateGameObject("a");
  // Awake and OnEnable run inside AddComponent(); Start waits for the first frame and comes just
  // before the first Update.
  object.AddComponent<Recorder>("a");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

  world.Step();
  world.Step();
  world.engine().SetApplicationPaused(true);
  world.engine().SetApplicationPaused(false);
  // Switching off and on again calls OnDisable and OnEnable at once. Awake and Start are not
  // repeated.
  object.SetActive(false);
  world.Step();  // inactive: no Update
  object.SetActive(true);
  world.engine().Destroy(object);  // no more Update; the hooks wait for the end of the frame
  EXPECT_EQ(g_calls.back(), "a.OnEnable");
  world.Step();

  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                               "a.Update", "a.Pause", "a.Resume", "a.OnDisable",
                                               "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

// However the run ends, what is under way hears of it, then the game is paused (and so saves)
// before the services flush: once. A hidden component hears neither.
TEST_F(LifecycleTest, TheEndOfARunQuitsThenPausesUnlessTheGameIsAlreadyAway) {
  world.engine().CreateGameObject("a").AddComponent<Recorder>("a");
  world.engine().CreateGameObject("off").AddComponent<Recorder>("off").SetEnabled(false);
  world.Step();
  // Drops the hooks of the set-up, among them those that "off" logged before it was disabled.
  g_calls.clear();
  world.engine().EndRun();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Quit", "a.Pause"}));

  g_calls.clear();
  // The first EndRun() left the game paused, so this really is a change and logs a.Resume. The
  // pause after it is then the one in force, and the second EndRun() adds a.Quit alone.
  world.engine().SetApplicationPaused(false);
  world.engine().SetApplicationPaused(true);  // hidden, then closed
  world.engine().EndRun();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Resume", "a.Pause", "a.Quit"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesWhenFirstActivatedAndChildrenGoWithParent) {
  GameObject& parent = world.engine().CreateGameObject("parent");
  // Switched off before the child exists, so the child's Awake is held back until the parent is
  // activated.
  parent.SetActive(false);
  GameObject& child = world.engine().CreateGameObject("child", &parent.transform());
  child.AddComponent<Recorder>("child");
  EXPECT_TRUE(g_calls.empty());
  parent.SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));

  g_calls.clear();
  // Destroying the parent takes its children along, with their hooks called during the step that
  // follows.
  world.engine().Destroy(parent);
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy"}));
  EXPECT_EQ(world.engine().FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, ActivityFollowsTheWholeChainOfParentsAndReparenting) {
  Engine& engine = world.engine();
  GameObject& root = engine.CreateGameObject("root");
  GameObject& middle = engine.CreateGameObject("middle", &root.transform());
  GameObject& leaf = engine.CreateGameObject("leaf", &middle.transform());
  leaf.AddComponent<Recorder>("leaf");
  GameObject& other = engine.CreateGameObject("other");
  world.Step();
  g_calls.clear();

  // The leaf goes inactive with the root and stays so through the next two calls, hence a single
  // OnDisable in the log.
  root.SetActive(false);
  middle.SetActive(false);
  root.SetActive(true);  // the middle still holds the leaf back
  EXPECT_FALSE(leaf.activeInHierarchy());
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"leaf.OnDisable"}));

  leaf.transform().SetParent(&other.transform());  // under an active parent: it updates again
  EXPECT_TRUE(leaf.activeInHierarchy());
  world.Step();
  EXPECT_EQ(g_calls.back(), "leaf.Update");
  other.SetActive(false);
  EXPECT_FALSE(leaf.activeInHierarchy());
  // With no parent left, the leaf's own flag decides, and that was never switched off.
  leaf.transform().SetParent(nullptr);
  EXPECT_TRUE(leaf.activeInHierarchy());
}

TEST_F(LifecycleTest, ComponentAddedDuringFrameStartsInTheNextOne) {
  struct Spawner : Component {
    void Update() override {
      // The flag keeps this to one recorder, though Update runs again in the second frame. Adding
      // a component from inside Update wakes it at once, but its Start and Update wait for the
      // next frame.
      if (!spawned) gameObject().AddComponent<Recorder>("late");
      spawned = true;
    }
    bool spawned = false;
  };
  world.engine().CreateGameObject("s").AddComponent<Spawner>();
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
  world.Step();
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(LifecycleTest, UnloadingASceneKeepsThePersistentOne) {
  Engine& engine = world.engine();
  engine.CreateGameObjectIn(engine.persistentScene(), "kept").AddComponent<Recorder>("kept");
  // The new scene becomes the one CreateGameObject() puts objects in, so "gone" belongs to the
  // level while "kept" was placed in the persistent scene explicitly.
  Scene& level = engine.CreateScene("level");
  engine.CreateGameObject("gone").AddComponent<Recorder>("gone");
  g_calls.clear();
  engine.UnloadScene(level);
  world.Step();
  EXPECT_EQ(engine.FindScene("level"), nullptr);
  // Searched rather than compared whole, as "kept" goes on logging its own Start and Update during
  // the step.
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "gone.OnDestroy"), g_calls.end());
  EXPECT_EQ(std::find(g_calls.begin(), g_calls.end(), "kept.OnDestroy"), g_calls.end());
}

// Instance() creates the manager on first use, and later calls return the same object.
struct Manager : SingleInstance<Manager> {
  static constexpr const char* kObjectName = "Manager";
  int value = 0;
};

TEST(SingleInstanceTest, EachWorldStartsEmpty) {
  {
    testing::TestWorld world;
    Manager::Instance().value = 5;
    EXPECT_EQ(&Manager::Instance(), &Manager::Instance());
    EXPECT_EQ(Manager::Instance().gameObject().scene().name(), "DontDestroyOnLoad");
  }
  testing::TestWorld fresh;
  // Asked before Instance(), which would create one. The value is 0 again because the manager
  // holding 5 went with the first world at the end of the block.
  EXPECT_FALSE(Manager::HasInstance());
  EXPECT_EQ(Manager::Instance().value, 0);
}

}  // namespace
}  // namespace keystride
