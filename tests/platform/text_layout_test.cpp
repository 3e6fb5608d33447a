#include "platform/render/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/render/ui_rect.h"
#include "support/test_world.h"

namespace keystride {
namespace {

constexpr int kPixels = 20;

// A wrapped label under a CJK reference font, measured at one pixel a unit.
class TextLayoutTest : public ::testing::Test {
 protected:
  TextLayoutTest() {
    FontLibrary& fonts = world.engine().Service<FontLibrary>();
    latin = fonts.Load("Fonts/fontLatin");
    japanese = fonts.Load("Fonts/fontJapanese");
    korean = fonts.Load("Fonts/fontKorean");
    GameObject& object = world.engine().CreateGameObject("paragraph");
    rect = &object.AddComponent<UIRect>(Vector2{100, 400});
    label = &object.AddComponent<Label>("", static_cast<float>(kPixels));
  }

  // The lines as drawn, a Latin-font run in brackets: "曲「[Ode to]".
  std::vector<std::string> Lines(const std::shared_ptr<Font>& cjk, const std::string& text,
                                 float width) {
    world.engine().Service<FontLibrary>().referenceFont()->SetReplacement(cjk);
    label->text = text;
    rect->size = {width, 400};
    std::vector<std::string> shown;
    for (const TextLine& line : label->DrawnLines(1)) {
      std::string out;
      for (const TextRun& run : line) {
        out += run.font == latin.get() ? "[" + run.text + "]" : run.text;
      }
      shown.push_back(out);
    }
    return shown;
  }

  float Em(const std::shared_ptr<Font>& cjk, float count) const {
    return count * static_cast<float>(cjk->TextWidth("あ", kPixels));
  }
  float InLatin(const char* text) const {
    return static_cast<float>(latin->TextWidth(text, kPixels));
  }

  testing::TestWorld world;
  std::shared_ptr<Font> latin, japanese, korean;
  UIRect* rect = nullptr;
  Label* label = nullptr;
};

// Each width is where a break by width alone would leave closing punctuation or a small kana
// at a line's start, an opening bracket at a line's end, or cut a Latin word.
TEST_F(TextLayoutTest, CjkLinesKeepPunctuationWithTheTextAndLatinWordsWhole) {
  ASSERT_TRUE(latin && japanese && korean);
  struct Case {
    std::shared_ptr<Font> font;
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {japanese, "ゲームをはじめよう。", Em(japanese, 9.5f), {"ゲームをはじめよ", "う。"}},
      {japanese, "本当ですか？", Em(japanese, 5.5f), {"本当です", "か？"}},
      {japanese, "ねこ「ピアノ」", Em(japanese, 3.5f), {"ねこ", "「ピア", "ノ」"}},
      {japanese, "あいうっえ", Em(japanese, 3.5f), {"あい", "うっえ"}},
      {japanese, "ゲームスター", Em(japanese, 5.5f), {"ゲームス", "ター"}},
      {japanese, "きいて、ひこう", Em(japanese, 3.5f), {"きい", "て、ひ", "こう"}},
      {japanese,
       "曲「Ode to Joy」",
       Em(japanese, 2) + InLatin("Ode to J"),
       {"曲「[Ode to]", "[Joy]」"}},
      {japanese, "Keystrideを楽しんで", InLatin("Keystrid"), {"[Keystri]", "[de]を楽", "しんで"}},
      {korean,
       "Keystride에 오신 것을 환영합니다!",
       InLatin("Keystride") + Em(korean, 1) + korean->TextWidth(" 오신 것을 환영합니다", kPixels),
       {"[Keystride]에 오신 것을", "환영합니다[!]"}},
      {korean, "곡 10개를 모으세요.", Em(korean, 5.5f), {"곡 [10]개를", "모으세요[.]"}},
      {korean,
       "곡 「Ode」을 들어요",
       korean->TextWidth("곡 「」", kPixels) + InLatin("Ode") + Em(korean, 0.5f),
       {"곡", "「[Ode]」을", "들어요"}},
      {korean, "다운로드하지", Em(korean, 3.5f), {"다운로", "드하지"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Lines(c.font, c.text, c.width), c.lines);
  }
}

// A caret or an ellipsis is placed by the width the line is drawn at, Latin runs in the Latin
// font, not by the CJK font's half-width Latin.
TEST_F(TextLayoutTest, AMixedLineIsMeasuredInTheFontsItIsDrawnIn) {
  ASSERT_TRUE(latin && japanese);
  world.engine().Service<FontLibrary>().referenceFont()->SetReplacement(japanese);
  EXPECT_EQ(label->TextWidth("Ode to 曲", 1), InLatin("Ode to ") + Em(japanese, 1));
}

}  // namespace
}  // namespace keystride
