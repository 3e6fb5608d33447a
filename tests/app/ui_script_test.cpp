/*
 * Runs UI scripts against a small made-up screen and checks the JSON lines they print and the
 * buttons they press. The fixture registers a home screen and a popup whose buttons cover the
 * cases a tap can meet: shared texts, locked, hidden and clipped ones. Run writes the script to a
 * file and drives it by hand, one world step and then one script frame, until it finishes. Clicks
 * collect in clicks_ and printed lines in out_, which the tests compare in order.
 */
#include "ui_script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/scripted_input.h"
#include "platform/io/json_record.h"
#include "platform/io/storage.h"
#include "platform/render/rect_mask.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/scene_controller.h"
#include "platform/ui/scene_popup_manager.h"
#include "platform/ui/ui_builder.h"
#include "script_lines.h"
#include "support/test_world.h"

namespace keystride {
namespace {

constexpr Color kFace{0.2f, 0.3f, 0.4f, 1};

// A screen "Home" with the kinds of buttons a script meets, and a popup "Box" over it.
class UiScriptTest : public ::testing::Test {
 protected:
  // The scripted input is installed before a scene is built, and the reference kept here belongs
  // to the engine. The builders capture the fixture and run later, when their scene opens. Setting
  // the first scene and stepping twice puts Home on screen before a test starts.
  UiScriptTest()
      : input_(world_.engine().SetService<Input>(std::make_unique<ScriptedInput>(world_.engine()))),
        manager_(ScenePopupManager::Instance()) {
    manager_.RegisterScene("Home", [this](GameObject& root) -> SceneController& {
      BuildHome(root.transform());
      return root.AddComponent<SceneController>();
    });
    manager_.RegisterScene("Box", [this](GameObject& root) -> SceneController& {
      root.AddComponent<UIRect>(Vector2{700, 500});
      // The button is named "Close" but shows "OK", so the dump can tell names from texts.
      Counted(UIBuilder::AddButton(root.transform(), "Close", {0, -100}, {300, 120}, "OK", kFace),
              "Close")
          .onClick.Subscribe([this] { manager_.Close(); });
      return root.AddComponent<SceneController>();
    });
    manager_.firstSceneName = "Home";
    world_.Step(2);
  }

  // Adds a handler that records the click and returns the same button, so callers can go on to
  // subscribe its real action. The recorded name may differ from the button's own.
  Button& Counted(Button& button, std::string name) {
    button.onClick.Subscribe([this, name] { clicks_.push_back(name); });
    return button;
  }

  void BuildHome(Transform& root) {
    Counted(UIBuilder::AddButton(root, "PlayButton", {0, 700}, {400, 120}, "Play", kFace), "Play")
        .onClick.Subscribe([this] { manager_.OpenPopup("Box"); });
    // A song item answers to its song's name through its only button.
    GameObject& item = UIBuilder::Node(root, "Ode to Joy", {0, 450}, {900, 160});
    // Reached both by its text "Go" and by the name of its parent row; either way the click is
    // recorded as "Ode to Joy".
    Counted(UIBuilder::AddButton(item.transform(), "Start", {300, 0}, {200, 120}, "Go", kFace),
            "Ode to Joy");
    // These two share a text but not a name, so "Same" is ambiguous while "Left" finds one button.
    Counted(UIBuilder::AddButton(root, "Left", {-300, 200}, {300, 120}, "Same", kFace), "Left");
    Counted(UIBuilder::AddButton(root, "Right", {300, 200}, {300, 120}, "Same", kFace), "Right");
    Counted(UIBuilder::AddButton(root, "Locked", {0, 0}, {300, 120}, "Locked", kFace), "Locked")
        .interactable = false;
    UIBuilder::AddButton(root, "Hidden", {0, -200}, {300, 120}, "Hidden", kFace)
        .gameObject()
        .SetActive(false);
    // A list whose second row lies outside its mask.
    GameObject& list = UIBuilder::Node(root, "List", {0, -500}, {900, 200});
    list.AddComponent<RectMask>();
    UIBuilder::AddButton(list.transform(), "RowShown", {0, 0}, {800, 150}, "Row 1", kFace);
    // The mask is 200 high and reaches 100 above and below its centre. This row is centred 300
    // lower and 150 high, so it covers -375 to -225 and lies wholly outside.
    UIBuilder::AddButton(list.transform(), "RowOut", {0, -300}, {800, 150}, "Row 2", kFace);
    // Only two of the menu's labels exist here, so the dump must give empty strings for the
    // others.
    UIBuilder::AddLabel(root, "MenuLives", {-300, 900}, {200, 80}, "4", 40);
    UIBuilder::AddLabel(root, "MenuCountdown", {300, 900}, {200, 80}, "12:34", 40);
  }

  // Runs the script to its end and gives back the lines it printed.
  std::vector<std::string> Run(const std::string& script) {
    const auto path = dir_.path() / "script.txt";
    EXPECT_TRUE(Storage::WriteFileAtomic(path, std::string_view(script)));
    std::string error;
    auto lines = ScriptLines::Open(path.string(), error);
    EXPECT_TRUE(lines) << error;
    UiScript driver(world_.engine(), std::move(lines), true, 60, out_);
    // Not a service of the engine, so each test's script goes with it.
    for (int frame = 0; frame < 100000 && !driver.finished(); ++frame) {
      world_.Step();
      driver.OnFrame(FramePhase::Late);
    }
    EXPECT_TRUE(driver.finished());
    std::vector<std::string> printed;
    std::istringstream text(out_.str());
    for (std::string line; std::getline(text, line);) printed.push_back(line);
    return printed;
  }

  testing::TestWorld world_;
  testing::TempDir dir_;
  ScriptedInput& input_;
  ScenePopupManager& manager_;
  std::ostringstream out_;
  std::vector<std::string> clicks_;
};

Json Parsed(const std::string& line) {
  return Json::parse(line);
}

TEST_F(UiScriptTest, TapsTheOneShownButtonByTextOrNameAndDumpsWhatTheScreenShows) {
  const auto printed =
      Run("dump\n"
          "tap Play\n"
          "wait 1\n"
          "dump\n"
          "tap Same\n"  // both lie under the popup's shield
          "back\n"
          "wait 1\n"
          "tap Ode to Joy\n"
          "tap Go\n"
          "tap Same\n"
          "tap Locked\n"
          "tap Hidden\n"
          "tap Row 2\n"
          "tap Left\n");
  // Two dumps and five errors; a tap that succeeds prints nothing and shows only in clicks_.
  ASSERT_EQ(printed.size(), 7u) << out_.str();
  const Json home = Parsed(printed[0]);
  EXPECT_EQ(home["screen"], "Home");
  EXPECT_EQ(home["popups"], Json::array());
  EXPECT_EQ(
      home["menu"],
      Json::parse(R"({"lives":"4","diamonds":"","stars":"","crowns":"","countdown":"12:34"})"));
  // Lists what can be tapped, in the order it was built, with a button's own name before its
  // parent's. Locked, Hidden and RowOut are absent because they are not interactable, not active
  // and outside the mask.
  EXPECT_EQ(home["buttons"], Json::parse(R"([
      {"texts":["Play"],"names":["PlayButton"]},
      {"texts":["Go"],"names":["Start","Ode to Joy"]},
      {"texts":["Same"],"names":["Left"]},
      {"texts":["Same"],"names":["Right"]},
      {"texts":["Row 1"],"names":["RowShown"]}])"));
  EXPECT_EQ(home["time"], 1767225600);

  const Json box = Parsed(printed[1]);
  EXPECT_EQ(box["popups"], Json::array({"Box"}));
  // While the popup is open its button is the only one listed, which is also why the first "tap
  // Same" finds none. Once it is closed, the same tap finds two.
  EXPECT_EQ(box["buttons"], Json::parse(R"([{"texts":["OK"],"names":["Close"]}])"));
  EXPECT_EQ(box["time"], 1767225601);

  const std::vector<std::string> errors(printed.begin() + 2, printed.end());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        R"({"error": "line 5: no button shows or is named \"Same\""})",
                        R"({"error": "line 10: 2 buttons show or are named \"Same\""})",
                        R"({"error": "line 11: no button shows or is named \"Locked\""})",
                        R"({"error": "line 12: no button shows or is named \"Hidden\""})",
                        R"({"error": "line 13: no button shows or is named \"Row 2\""})",
                    }))
      << out_.str();
  // The back key closed the popup; the script ends once its last tap has been taken.
  EXPECT_EQ(clicks_, (std::vector<std::string>{"Play", "Ode to Joy", "Ode to Joy", "Left"}));
  EXPECT_TRUE(world_.engine().quitRequested());  // headless, the game ends with its script
}

TEST_F(UiScriptTest, WaitsOnTheClockSavesScreenshotsAndSaysWhyALineCannotBeDone) {
  const auto shot = dir_.path() / "home.png";
  const auto printed =
      Run("# a comment, then a blank line\n"
          "\n"
          "  wait 90  \n"
          "dump\n"
          "wait -1\n"
          "wait soon\n"
          "wait\n"
          "fly home\n"
          "dump now\n"
          "bot perfect\n"
          "bot better\n"
          "screenshot home.txt\n"
          "screenshot " +
          shot.string() +
          "\n"
          "quit\n"
          "dump\n");
  // One dump and eight errors. The screenshot and the quit print nothing, and the dump after the
  // quit is not carried out.
  ASSERT_EQ(printed.size(), 9u) << out_.str();
  // The spaces around "wait 90" are ignored, and the dump waits until the full 90 seconds have
  // passed on the game's clock.
  EXPECT_EQ(Parsed(printed[0])["time"], 1767225600 + 90);
  const std::vector<std::string> errors(printed.begin() + 1, printed.end());
  EXPECT_EQ(
      errors,
      (std::vector<std::string>{
          R"({"error": "line 5: wait takes a number of seconds, not \"-1\""})",
          R"({"error": "line 6: wait takes a number of seconds, not \"soon\""})",
          R"({"error": "line 7: wait needs a number of seconds"})",
          R"({"error": "line 8: unknown command \"fly\""})",
          R"({"error": "line 9: dump takes nothing, not \"now\""})",
          R"({"error": "line 10: bot plays on the board, and no board is open"})",
          R"x({"error": "line 11: unknown bot \"better\" (perfect, miss-at:K, wrong-at:K or listen)"})x",
          R"({"error": "line 12: screenshot takes a FILE.png, not \"home.txt\""})",
      }));
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_TRUE(world_.engine().quitRequested());
}

}  // namespace
}  // namespace keystride
