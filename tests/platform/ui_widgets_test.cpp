/*
 * Drives widgets with scripted taps, drags and typing, and checks the events they raise and where
 * they end up. UiTest supplies the world, the input and a canvas; ScrollListTest adds a list that
 * records its callbacks and row clicks. Input is queued first and the world stepped after it, and
 * only then is the outcome read. The row and grid layouts need no input and are run directly
 * through Rebuild.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/scripted_input.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_group.h"
#include "platform/render/label.h"
#include "platform/render/null_renderer.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/row_layout.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// A canvas on the default 1080 × 1920 screen: canvas point (x, y) is screen point
// (540 + x, 960 + y).
class UiTest : public ::testing::Test {
 protected:
  // Both initialisers use the world, which is why it is declared before the members they set.
  UiTest()
      : input(world.engine().SetService<Input>(std::make_unique<ScriptedInput>(world.engine()))),
        canvas(world.engine().CreateGameObject("ui")) {
    canvas.AddComponent<Canvas>();
  }

  // The position is relative to the parent, or to the canvas when none is given. The Image is what
  // a press hits: a plain widget with one can cover a button until its raycastTarget is turned
  // off.
  GameObject& Widget(const char* name, Vector2 at, Vector2 size, Transform* parent = nullptr) {
    GameObject& object =
        world.engine().CreateGameObject(name, parent ? parent : &canvas.transform());
    object.transform().localPosition = {at.x, at.y, 0};
    object.AddComponent<UIRect>(size);
    object.AddComponent<Image>();
    return object;
  }
  static Vector2 Screen(Vector2 canvasPoint) { return {540 + canvasPoint.x, 960 + canvasPoint.y}; }
  // Holds only for the default screen size, since Screen() adds fixed offsets. A test that resizes
  // the screen has to work out its own screen point.
  void Tap(Vector2 canvasPoint) {
    input.Tap(1, Screen(canvasPoint));
    world.Step(2);
  }

  testing::TestWorld world;
  ScriptedInput& input;
  GameObject& canvas;
};

TEST_F(UiTest, ButtonsClickOnlyWhenPressedAndReleasedOnThemAndNotCovered) {
  int clicks = 0;
  Button& button = Widget("button", {0, 0}, {200, 100}).AddComponent<Button>();
  button.onClick.Subscribe([&] { ++clicks; });
  // The button reaches from -100 to 100 across and from -50 to 50 up, so (90, 40) is just inside
  // and (110, 0) just outside.
  Tap({90, 40});
  EXPECT_EQ(clicks, 1);
  Tap({110, 0});  // outside
  EXPECT_EQ(clicks, 1);

  input.Press(1, Screen({0, 0}));  // pressed, then released elsewhere
  world.Step();
  input.Move(1, Screen({300, 0}));
  world.Step();
  input.Release(1);
  world.Step();
  EXPECT_EQ(clicks, 1);

  // The cover spans x from 0 to 100, so (50, 0) lies on both widgets. It blocks the press though
  // it has no Button of its own.
  GameObject& cover = Widget("cover", {50, 0}, {100, 100});  // drawn later, so on top
  Tap({50, 0});
  EXPECT_EQ(clicks, 1);
  cover.GetComponent<Image>()->raycastTarget = false;
  Tap({50, 0});
  EXPECT_EQ(clicks, 2);
  button.gameObject().AddComponent<CanvasGroup>().interactable = false;
  Tap({0, 0});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ToggleGroupKeepsExactlyOneOn) {
  ToggleGroup& group = canvas.AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    GameObject& object = Widget("toggle", {static_cast<float>(i) * 200, 0}, {100, 100});
    Toggle& toggle = object.AddComponent<Toggle>();
    // The checkmark is the toggle's first child, which is how the checks at the end find it.
    GameObject& check = Widget("check", {0, 0}, {50, 50}, &object.transform());
    toggle.SetCheckmark(&check);
    toggle.SetGroup(&group);
    // The index is captured by value because the loop variable is gone by the time a toggle
    // changes.
    toggle.onValueChanged.Subscribe(
        [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(&toggle);
  }
  toggles[0]->SetIsOn(true);
  Tap({200, 0});
  EXPECT_EQ(group.ActiveToggle(), toggles[1]);
  EXPECT_FALSE(toggles[0]->isOn());
  Tap({200, 0});  // the one that is on stays on
  EXPECT_TRUE(toggles[1]->isOn());
  // The old toggle reports off before the new one reports on, and the second tap on the same
  // toggle reports nothing. A change made by SetIsOn is reported as well.
  EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "1+"}));
  EXPECT_FALSE(toggles[0]->transform().children()[0]->gameObject().activeSelf());
  EXPECT_TRUE(toggles[1]->transform().children()[0]->gameObject().activeSelf());
}

TEST_F(UiTest, InputFieldTakesTypedTextWhileFocused) {
  GameObject& field = Widget("field", {0, 0}, {600, 100});
  InputField& input_field = field.AddComponent<InputField>();
  input_field.characterLimit = 5;
  input_field.placeholder().text = "Your name";
  std::string ended;
  input_field.onEndEdit.Subscribe([&](const std::string& text) { ended = text; });
  input.Type("ignored");  // not focused yet
  world.Step();
  EXPECT_EQ(input_field.text(), "");
  EXPECT_TRUE(input_field.placeholder().gameObject().activeSelf());

  Tap({0, 0});
  EXPECT_TRUE(input_field.isFocused());
  EXPECT_TRUE(input.textInputActive());
  input.Type("héllo wörld");
  // The limit counts characters, not bytes: "é" takes two bytes in UTF-8, so a limit of five bytes
  // would stop at "héll".
  world.Step();
  EXPECT_EQ(input_field.text(), "héllo");  // five characters
  for (int i = 0; i < 2; ++i) {
    input.StrokeKey(Key::Backspace);
    world.Step();
  }
  EXPECT_EQ(input_field.text(), "hél");
  EXPECT_FALSE(input_field.placeholder().gameObject().activeSelf());
  Tap({0, 500});  // a press elsewhere ends the edit
  EXPECT_FALSE(input_field.isFocused());
  EXPECT_FALSE(input.textInputActive());
  EXPECT_EQ(ended, "hél");
  EXPECT_EQ(input_field.textLabel().text, "hél");
}

TEST_F(UiTest, LayoutsCentreTheirShownChildren) {
  GameObject& row = Widget("row", {0, 0}, {1000, 100});
  RowLayout& layout = row.AddComponent<RowLayout>();
  layout.spacing = 20;
  GameObject& a = Widget("a", {}, {100, 50}, &row.transform());
  GameObject& hidden = Widget("hidden", {}, {500, 50}, &row.transform());
  GameObject& b = Widget("b", {}, {300, 50}, &row.transform());
  hidden.SetActive(false);
  layout.Rebuild();  // 100 + 20 + 300 = 420 wide, from -210
  // The hidden child takes neither width nor spacing. The centre of a is -210 + 50 = -160, and
  // that of b is -210 + 100 + 20 + 150 = 60.
  EXPECT_FLOAT_EQ(a.transform().localPosition.x, -160);
  EXPECT_FLOAT_EQ(b.transform().localPosition.x, 60);

  GameObject& grid = Widget("grid", {0, 0}, {1000, 1000});
  GridLayout& cells = grid.AddComponent<GridLayout>();
  cells.cellSize = {100, 50};
  cells.spacing = {10, 20};
  cells.columns = 3;
  std::vector<GameObject*> items;
  for (int i = 0; i < 4; ++i) items.push_back(&Widget("cell", {}, {100, 50}, &grid.transform()));
  cells.Rebuild();  // two rows of 3: 320 × 120
  // The first centre is half a cell in from the top left corner: -160 + 50 = -110 and 60 - 25 =
  // 35. The next row is 50 + 20 = 70 lower, and its single cell starts at the left instead of
  // being centred.
  EXPECT_EQ(items[0]->transform().localPosition, (Vector3{-110, 35, 0}));
  EXPECT_EQ(items[2]->transform().localPosition, (Vector3{110, 35, 0}));
  EXPECT_EQ(items[3]->transform().localPosition, (Vector3{-110, -35, 0}));
}

// A list whose few row views are reused for many positions, with a record of each view's
// assignment and each row clicked.
class ScrollListTest : public UiTest {
 protected:
  // Positions run downwards from 0, so 200 of them are 0 to -199. The callback, the rows and their
  // labels must be in place before ResetPositions, which calls back for each view it shows.
  ScrollList& MakeList(int views, int positions) {
    GameObject& viewport = Widget("list", {0, 0}, {600, 500});
    ScrollList& list = viewport.AddComponent<ScrollList>();
    list.itemSize = 100;
    list.maxIndex = 0;
    list.minIndex = 1 - positions;
    list.onInitializeItem = [this](GameObject& item, int wrap, int real) {
      calls.push_back({wrap, real});
      item.GetComponent<Label>()->text = std::to_string(real);
    };
    for (int i = 0; i < views; ++i) {
      GameObject& row = Widget("row", {0, 0}, {600, 90}, &list.content());
      row.AddComponent<Button>().onClick.Subscribe([this, &row] { clicked.push_back(&row); });
      row.AddComponent<Label>();
    }
    list.ResetPositions();
    return list;
  }
  // Gives the indices in child order, not from top to bottom, so a list that has wrapped may start
  // in the middle.
  std::vector<int> ShownIndices(ScrollList& list) {
    std::vector<int> shown;
    for (Transform* row : list.content().children()) {
      if (row->gameObject().activeSelf()) shown.push_back(list.RealIndexOf(row->gameObject()));
    }
    return shown;
  }

  std::vector<std::pair<int, int>> calls;
  std::vector<GameObject*> clicked;
};

TEST_F(ScrollListTest, ViewsWrapToTheirPositionsAndStayInsideTheList) {
  ScrollList& list = MakeList(7, 200);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{
                       {0, 0}, {1, -1}, {2, -2}, {3, -3}, {4, -4}, {5, -5}, {6, -6}}));
  calls.clear();
  list.ScrollTo(-50);  // row 50 at the top: the views hold rows 49 to 55
  // Five rows of 100 fill the viewport, and the other two views wait one above and one below. View
  // v holds the rows that leave v when divided by 7: row 49 is in view 0 and row 50 in view 1.
  EXPECT_EQ(ShownIndices(list), (std::vector<int>{-49, -50, -51, -52, -53, -54, -55}));
  EXPECT_EQ(calls.front(), (std::pair<int, int>{0, -49}));
  EXPECT_EQ(calls.size(), 7u);

  calls.clear();
  list.SetScrollPosition(list.scrollPosition() + 100);  // one row on: only one view moves
  // Row 49 is no longer needed, so its view 0 takes row 56, and the other six keep their rows
  // without a callback.
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, -56}}));

  list.ScrollTo(-199);  // as far as the list goes: the last row at the bottom
  EXPECT_FLOAT_EQ(list.normalizedPosition(), 1);
  // Rows 195 to 199 fill the viewport, so both spare views are above it, with rows 193 and 194.
  EXPECT_EQ(ShownIndices(list), (std::vector<int>{-196, -197, -198, -199, -193, -194, -195}));
  list.SetNormalizedPosition(0);
  EXPECT_EQ(ShownIndices(list), (std::vector<int>{0, -1, -2, -3, -4, -5, -6}));
}

TEST_F(ScrollListTest, ViewsBeyondAShortListAreHidden) {
  ScrollList& list = MakeList(7, 3);
  EXPECT_EQ(ShownIndices(list), (std::vector<int>{0, -1, -2}));
  EXPECT_EQ(calls.size(), 3u);
  list.ScrollTo(-2);  // shorter than the viewport: nothing to scroll
  // Three rows are 300 tall in a viewport of 500, so the position stays at 0.
  EXPECT_FLOAT_EQ(list.scrollPosition(), 0);
}

TEST_F(ScrollListTest, DraggingScrollsAndTakesThePressFromTheRow) {
  ScrollList& list = MakeList(7, 200);
  input.Press(1, Screen({0, 200}));  // on row 0
  world.Step();
  // Moves up 300 in steps of 100, past the top of the viewport at 250; the drag goes on outside
  // it.
  for (int i = 1; i <= 3; ++i) {
    input.Move(1, Screen({0, 200 + 100.0f * i}));
    world.Step();
  }
  input.Release(1);
  world.Step();
  EXPECT_TRUE(clicked.empty());
  // At least 300, because the fling may already have carried the list further.
  EXPECT_GE(list.scrollPosition(), 300);
  world.Step(360);  // the fling slows down and stops
  float settled = list.scrollPosition();
  world.Step(10);
  EXPECT_FLOAT_EQ(list.scrollPosition(), settled);

  list.ScrollTo(-10);
  Tap({0, 200});  // row 10 is at the top now
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(list.RealIndexOf(*clicked[0]), -10);
}

// A screen taller than 9:16 makes the canvas taller: what keeps to an edge moves with it, what
// stretches grows (a list laying its rows out for its new height), a press lands where the
// widget went, and back on a 9:16 screen all is as it was built.
TEST_F(UiTest, AnchoredWidgetsFollowATallScreensEdgesAndComeBack) {
  auto& renderer = static_cast<NullRenderer&>(world.engine().Service<Renderer>());
  GameObject& bar = Widget("bar", {0, 868}, {1080, 184});
  CanvasAnchor::Pin(bar, CanvasAnchor::Edge::Top);
  // The button is pinned through its group: only the group is tied to the edge, and what is inside
  // moves with it.
  Transform& foot = CanvasAnchor::AddGroup(canvas.transform(), CanvasAnchor::Edge::Bottom);
  Button& button = Widget("button", {0, -864}, {300, 176}, &foot).AddComponent<Button>();
  int clicks = 0;
  button.onClick.Subscribe([&] { ++clicks; });
  GameObject& viewport = Widget("list", {0, -40}, {1000, 1000});
  ScrollList& list = viewport.AddComponent<ScrollList>();
  list.itemSize = 200;
  list.minIndex = -19;
  for (int i = 0; i < 8; ++i) Widget("row", {0, 0}, {1000, 200}, &list.content());
  list.ResetPositions();
  // Pinned once the rows are laid out at the built size, which is the size it has to return to.
  CanvasAnchor::Pin(viewport, CanvasAnchor::Edge::Stretch);
  // The content's origin is the centre of the first row, so half a row of 200 above it is that
  // row's top edge.
  auto firstRowTop = [&] { return list.content().position().y + 100; };
  EXPECT_FLOAT_EQ(firstRowTop(), -40 + 500);

  renderer.Resize(1080, 2340);  // 19.5:9, the canvas 1080 × 2340: 210 more at each edge
  world.Step();
  EXPECT_FLOAT_EQ(bar.transform().position().y, 868 + 210);
  EXPECT_FLOAT_EQ(button.transform().position().y, -864 - 210);
  // The list gains 210 at both ends, 1000 + 420, and its centre stays at -40, so the first row's
  // top rises by 210.
  EXPECT_FLOAT_EQ(UIRect::Of(viewport).size.y, 1420);
  EXPECT_FLOAT_EQ(firstRowTop(), -40 + 710);
  // The canvas centre is now at screen height 1170, not 960, so Screen() would give the wrong
  // point.
  input.Tap(1, {540, 1170 - 864 - 210});
  world.Step(2);
  EXPECT_EQ(clicks, 1);

  renderer.Resize(1080, 1920);
  world.Step();
  // Exact equality with the built values shows that the shifts don't add up over resizes.
  EXPECT_FLOAT_EQ(bar.transform().position().y, 868);
  EXPECT_FLOAT_EQ(button.transform().position().y, -864);
  EXPECT_FLOAT_EQ(UIRect::Of(viewport).size.y, 1000);
  EXPECT_FLOAT_EQ(firstRowTop(), -40 + 500);
}

}  // namespace
}  // namespace keystride
