#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/scripted_input.h"
#include "platform/io/storage.h"
#include "platform/render/canvas.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/render/null_renderer.h"
#include "platform/render/texture.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/ui_event_system.h"
#include "support/test_world.h"

namespace keystride {
namespace {

constexpr Color kBackground = Color::Rgb(0x1c2541);
constexpr Color kFieldColor = Color::Rgb(0x0f1730);
constexpr Color kTextColor = Color::Rgb(0xf4f6fb);
constexpr Color kHintColor = Color::Rgb(0x8a94b0);
constexpr float kFieldWidth = 600;
constexpr float kInnerWidth = kFieldWidth - 48;  // the field's padding on both sides

// A 600 × 100 field in the middle of a canvas on a screen of the given size.
class InputFieldTest : public ::testing::Test {
 protected:
  explicit InputFieldTest(int width = 1080, int height = 1920)
      : renderer(world.engine().SetService<Renderer>(
            std::make_unique<NullRenderer>(world.engine(), width, height))),
        input(world.engine().SetService<Input>(std::make_unique<ScriptedInput>(world.engine()))),
        canvas(world.engine().CreateGameObject("ui")) {
    canvas.AddComponent<Canvas>();
    Make("background", {0, 0}, Canvas::kReferenceSize, kBackground);
    GameObject& object = Make("field", {0, 0}, {kFieldWidth, 100}, kFieldColor);
    object.GetComponent<Image>()->sprite = Sprite::Rounded(24);
    field = &object.AddComponent<InputField>();
    field->textLabel().color = kTextColor;
    field->placeholder().color = kHintColor;
    field->placeholder().text = "Your message";
  }

  GameObject& Make(const char* name, Vector2 at, Vector2 size, Color color) {
    GameObject& object = world.engine().CreateGameObject(name, &canvas.transform());
    object.transform().localPosition = {at.x, at.y, 0};
    object.AddComponent<UIRect>(size);
    object.AddComponent<Image>().color = color;
    return object;
  }
  Vector2 Screen(Vector2 canvasPoint) const {
    return canvas.GetComponent<Canvas>()->CanvasToScreen(canvasPoint);
  }
  void Tap(Vector2 canvasPoint) {
    input.Tap(1, Screen(canvasPoint));
    world.Step(2);
  }
  void Focus() {
    Tap({0, 0});
    ASSERT_TRUE(field->isFocused());
  }
  void Keys(std::initializer_list<Key> keys) {
    for (Key key : keys) input.StrokeKey(key);
    world.Step();
  }
  void Type(const std::string& text) {
    input.Type(text);
    world.Step();
  }
  // Where the caret of the text label sits from the left edge of the field's inner area.
  float CaretInView() {
    Label& label = field->textLabel();
    std::string before = field->text().substr(0, field->caretPosition());
    return label.TextWidth(before, Canvas::ScaleFor(renderer.screenSize())) - field->scrollOffset();
  }

  testing::TestWorld world;
  NullRenderer& renderer;
  ScriptedInput& input;
  GameObject& canvas;
  InputField* field = nullptr;
};

TEST_F(InputFieldTest, AnEditThatSomethingCoversEndsAndTakesNoMoreTyping) {
  Focus();
  Type("Hi");
  GameObject& cover = world.engine().CreateGameObject("cover");
  cover.AddComponent<Canvas>().sortingOrder = 10;
  cover.AddComponent<ScreenCover>();
  world.Step();
  EXPECT_FALSE(field->isFocused());
  Type(" there");
  EXPECT_EQ(field->text(), "Hi");
}

TEST_F(InputFieldTest, EditsAtTheCaretOneWholeCharacterAtATime) {
  struct Case {
    std::string text;
    int rights;  // from the start to where X goes in
    std::string afterInsert, afterDelete, afterBackspace, last;
  };
  const std::vector<Case> cases = {
      {"abcde", 2, "abXcde", "abXde", "aXde", "aXd"},
      {"日本語だよ", 2, "日本X語だよ", "日本Xだよ", "日Xだよ", "日Xだ"},
      {"né🎹ça", 3, "né🎹Xça", "né🎹Xa", "néXa", "néX"},
  };
  Focus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    field->SetText(c.text);
    Keys({Key::Home});
    for (int i = 0; i < c.rights; ++i) Keys({Key::Right});
    Type("X");
    EXPECT_EQ(field->text(), c.afterInsert);
    Keys({Key::Delete});
    EXPECT_EQ(field->text(), c.afterDelete);
    Keys({Key::Left, Key::Backspace});
    EXPECT_EQ(field->text(), c.afterBackspace);
    EXPECT_EQ(field->text().substr(field->caretPosition()),
              c.afterBackspace.substr(c.afterBackspace.find('X')));
    Keys({Key::End, Key::Backspace});
    EXPECT_EQ(field->text(), c.last);
    Keys({Key::Right, Key::Delete});               // nothing past the end
    Keys({Key::Home, Key::Left, Key::Backspace});  // nothing before the start
    EXPECT_EQ(field->text(), c.last);
    EXPECT_EQ(field->caretPosition(), 0u);
  }
}

TEST_F(InputFieldTest, HeldKeysRepeatAndLimitAndLineBreaksHold) {
  field->characterLimit = 6;
  Focus();
  Type("ab\ncdéfgh");
  EXPECT_EQ(field->text(), "abcdéf");
  // The keyboard's repeats of a held key arrive as further presses.
  input.PressKey(Key::Backspace);
  input.PressKey(Key::Backspace);
  world.Step();
  input.PressKey(Key::Backspace);
  world.Step();
  input.ReleaseKey(Key::Backspace);
  world.Step();
  EXPECT_EQ(field->text(), "abc");
  Keys({Key::Home});
  Type("日本語です");  // the limit counts characters, wherever the caret is
  EXPECT_EQ(field->text(), "日本語abc");
}

TEST_F(InputFieldTest, LongTextScrollsToKeepTheCaretInView) {
  Focus();
  const std::string text = "Please add the slow movement of the Moonlight Sonata, and more Chopin";
  Type(text);
  ASSERT_EQ(field->caretPosition(), text.size());
  EXPECT_GT(field->scrollOffset(), 0);
  EXPECT_GT(CaretInView(), kInnerWidth - 20);  // at the right edge
  EXPECT_LE(CaretInView(), kInnerWidth);

  Keys({Key::Home});
  EXPECT_EQ(field->scrollOffset(), 0);
  for (int i = 0; i < 30; ++i) Keys({Key::Right});
  EXPECT_GE(CaretInView(), 0);
  EXPECT_LE(CaretInView(), kInnerWidth);
  Keys({Key::End});
  const float end = field->scrollOffset();
  for (int i = 0; i < 40; ++i) {
    Keys({Key::Left});
    ASSERT_GE(CaretInView(), 0) << i;
    ASSERT_LE(CaretInView(), kInnerWidth) << i;
  }
  EXPECT_LT(field->scrollOffset(), end);  // scrolled back with the caret
  Keys({Key::End});
  Tap({-kInnerWidth / 2 + 1, 0});  // the first character in view, not the first of the text
  EXPECT_GT(field->caretPosition(), 0u);
  EXPECT_GE(CaretInView(), 0);
  EXPECT_LT(CaretInView(), 40);
  Keys({Key::End});
  for (size_t i = 0; i < text.size(); ++i) input.StrokeKey(Key::Backspace);
  world.Step();
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->scrollOffset(), 0);  // nothing left hidden off the left edge
}

TEST_F(InputFieldTest, APressPutsTheCaretBetweenTheNearestCharacters) {
  field->SetText("kana かな 123");
  Label& label = field->textLabel();
  const float scale = Canvas::ScaleFor(renderer.screenSize());
  const float left = -kInnerWidth / 2;
  auto xAfter = [&](const std::string& prefix) { return left + label.TextWidth(prefix, scale); };
  ASSERT_GT(xAfter("kana か"), xAfter("kana "));

  Tap({xAfter("kana か") - 3, 0});  // just before the boundary, on a field that was not focused
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(field->caretPosition(), std::string("kana か").size());
  Tap({xAfter("k") + 2, 10});
  EXPECT_EQ(field->caretPosition(), 1u);
  Tap({kFieldWidth / 2 - 5, 0});  // past the end of the text
  EXPECT_EQ(field->caretPosition(), field->text().size());
  Tap({-kFieldWidth / 2 + 2, 0});  // in the padding before the text
  EXPECT_EQ(field->caretPosition(), 0u);
}

TEST_F(InputFieldTest, ACompositionShowsAtTheCaretUntilCommitted) {
  Focus();
  Type("ab");
  Keys({Key::Left});
  input.Compose("にほん", 2);
  world.Step();
  EXPECT_EQ(field->text(), "ab");
  EXPECT_EQ(field->textLabel().text, "aにほんb");
  Keys({Key::Backspace, Key::Left});  // the input method's keys, not the field's
  EXPECT_EQ(field->text(), "ab");
  EXPECT_EQ(field->caretPosition(), 1u);

  input.Type("日本");
  input.Compose("", 0);
  world.Step();
  EXPECT_EQ(field->text(), "a日本b");
  EXPECT_EQ(field->textLabel().text, "a日本b");
  EXPECT_EQ(field->caretPosition(), std::string("a日本").size());

  // Korean commits a syllable and starts the next in one go.
  input.Compose("한", 1);
  world.Step();
  input.Type("한");
  input.Compose("ㄱ", 1);
  world.Step();
  EXPECT_EQ(field->text(), "a日本한b");
  EXPECT_EQ(field->textLabel().text, "a日本한ㄱb");

  // The candidate window sits by the field: its rect on the screen, from the bottom-left.
  const Vector2 low = Screen({-kFieldWidth / 2, -50}), high = Screen({kFieldWidth / 2, 50});
  EXPECT_EQ(input.textInputRect(), (Rect{low.x, low.y, high.x - low.x, high.y - low.y}));
}

TEST_F(InputFieldTest, EndingTheEditCommitsTheComposition) {
  std::vector<std::string> ended;
  field->onEndEdit.Subscribe([&](const std::string& text) { ended.push_back(text); });
  Focus();
  Type("x");
  input.Compose("かな", 2);
  world.Step();
  Tap({0, 500});  // elsewhere
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(input.textInputActive());
  EXPECT_EQ(input.composition(), "");
  EXPECT_EQ(field->text(), "xかな");
  EXPECT_EQ(ended, std::vector<std::string>{"xかな"});

  // A composition still on its way when the edit ends is dropped with it.
  Focus();
  input.Compose("ㅎ", 1);
  world.engine().Service<UIEventSystem>().SetFocus(nullptr);
  world.Step();
  EXPECT_EQ(input.composition(), "");
  EXPECT_EQ(field->textLabel().text, "xかな");
}

// The field on the game's 540 × 960 window, saved as pictures. They land in the test's folder, or
// in KEYSTRIDE_SCREENSHOT_DIR when it is set, to be looked at.
class InputFieldScreenshotTest : public InputFieldTest {
 protected:
  InputFieldScreenshotTest() : InputFieldTest(540, 960) {}

  std::shared_ptr<Texture> Shot(const std::string& name) {
    const char* wanted = std::getenv("KEYSTRIDE_SCREENSHOT_DIR");
    auto path = (wanted ? std::filesystem::path(wanted) : world.dataDir()) / (name + ".png");
    EXPECT_TRUE(renderer.SaveScreenshot(path));
    auto bytes = Storage::ReadFile(path);
    return bytes ? Texture::Decode(*bytes) : nullptr;
  }
  // Whether any pixel of a rectangle of the canvas (x, y from its bottom-left, width, height) is
  // close to the colour.
  bool AreaHas(const Texture& picture, Rect area, Color colour) {
    for (float y = area.y; y <= area.yMax(); y += 1) {
      for (float x = area.x; x <= area.xMax(); x += 1) {
        Vector2 at = Screen({x, y});
        auto c = picture.PixelAt(static_cast<int>(at.x), static_cast<int>(960 - at.y));
        if (c && std::abs(c->r - colour.r) + std::abs(c->g - colour.g) + std::abs(c->b - colour.b) <
                     0.1f)
          return true;
      }
    }
    return false;
  }
  float CanvasCaretX() { return -kInnerWidth / 2 + CaretInView(); }
};

TEST_F(InputFieldScreenshotTest, EmptyMidTextScrolledAndComposing) {
  auto empty = Shot("input_field_empty");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(AreaHas(*empty, {-kInnerWidth / 2, -20, 100, 40}, kHintColor));  // the placeholder

  field->SetText("Moonlight Sonata, please");
  Label& label = field->textLabel();
  const float scale = Canvas::ScaleFor(renderer.screenSize());
  Tap({-kInnerWidth / 2 + label.TextWidth("Moonlight", scale) + 1, 0});
  ASSERT_EQ(field->caretPosition(), std::string("Moonlight").size());
  auto caret = Shot("input_field_caret");
  ASSERT_TRUE(caret);
  EXPECT_TRUE(AreaHas(*caret, {CanvasCaretX(), -28, 0, 6}, kTextColor));  // below the letters
  world.StepSeconds(0.6);                                                 // the caret blinks off
  EXPECT_FALSE(AreaHas(*Shot("input_field_caret_off"), {CanvasCaretX(), -28, 0, 6}, kTextColor));

  Keys({Key::End});
  Type(" and something by Chopin for the rainy evenings");
  auto scrolled = Shot("input_field_scrolled");
  ASSERT_TRUE(scrolled);
  EXPECT_GT(field->scrollOffset(), 0);
  // Clipped to the inner area: nothing of the text in the padding at the field's left.
  EXPECT_FALSE(AreaHas(*scrolled, {-kFieldWidth / 2 + 2, -30, 12, 60}, kTextColor));
  EXPECT_TRUE(AreaHas(*scrolled, {CanvasCaretX(), -28, 0, 6}, kTextColor));

  field->SetText("");
  label.font = world.engine().Service<FontLibrary>().Load("Fonts/fontJapanese");
  Type("月光の");
  input.Compose("だいさんがく", 6);
  world.Step();
  auto composing = Shot("input_field_composing");
  ASSERT_TRUE(composing);
  const float committed = -kInnerWidth / 2 + label.TextWidth("月光の", scale);
  const float underlineY = -label.fontSize * 0.5f;
  EXPECT_FALSE(AreaHas(*composing, {committed - 12, underlineY - 2, 4, 4}, kTextColor));
  EXPECT_TRUE(AreaHas(*composing, {committed + 10, underlineY - 2, 4, 4}, kTextColor));
}

}  // namespace
}  // namespace keystride
