/*
 * Walks the labels showing on the game's screens and popups and fails with a list of those drawn
 * too small or cut off. SetUp builds the world in the parameter's language and height, ShowPopup
 * opens, checks and closes one popup, and ExpectReadable does the walk. The main test goes from
 * the home screen through the popups and other screens to a running song, preparing the data that
 * some of them need. A second suite on the same fixture checks how a message mixing two scripts is
 * broken into lines.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/newly_unlocked_song_model.h"
#include "gameplay/counter.h"
#include "platform/io/localization.h"
#include "platform/io/settings.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/render/null_renderer.h"
#include "platform/ui/scene_controller.h"
#include "screens/message_box_data_model.h"
#include "screens/scene_names.h"
#include "screens_fixture.h"
#include "song/level_data_model.h"

namespace keystride {
namespace {

// The test world draws 1080 wide; a phone-sized window 540 wide (540×960, or 540×1170 on a phone
// of 19.5:9) draws everything at half that.
constexpr float kPixelsPerUnit = 0.5f;
// At half a pixel per canvas unit this asks for text of about 24 units.
constexpr int kSmallestPixels = 12;

// Every screen and popup, laid out in each language on a 9:16 screen and a taller one, draws its
// texts at a readable size and whole: a label drawn smaller than 12 px 540 wide, or taller than
// its rect, is named.
class TextSizeTest : public testing::ScreensTest,
                     public ::testing::WithParamInterface<std::tuple<const char*, int>> {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Replaces the default catalogue and must come before OpenWorld. The test picks songs by
    // position: row 1, locked behind 17 stars, for the unlock popup, and row 2, which is free, for
    // playing.
    UseCatalogue({{"Twinkle Twinkle Little Star"},
                  {"London Bridge Is Falling Down", "Traditional", 17, 5},
                  {"Ode to Joy", "Ludwig van Beethoven"}});
    // Launch is split into its two halves here, so that the window size and the language are in
    // place before the home screen is laid out.
    OpenWorld();
    static_cast<NullRenderer&>(engine().Service<Renderer>()).Resize(1080, Height());
    engine().Service<Settings>().SetString(Localization::kLanguageKey, Language());
    EnterHome();
  }

  // The labels showing now that break the rule, by their path in the scene.
  void ExpectReadable(const std::string& where) {
    world().StepSeconds(1.5);  // past the opening animations
    std::vector<std::string> faults;
    for (const auto& scene : engine().scenes()) {
      for (const auto& object : scene->objects()) {
        if (!object->activeInHierarchy()) continue;
        const Label* label = object->GetComponent<Label>();
        // A disabled or empty label draws nothing, so it has no size to judge.
        if (!label || !label->enabled() || label->DisplayText().empty()) continue;
        if (!named_.insert(PathOf(*object)).second) continue;  // named once, where first seen
        const int size = label->DrawnPixelSize(kPixelsPerUnit);
        // A label that is too small is reported for that alone; clipping is tested on those large
        // enough.
        if (size < kSmallestPixels) {
          faults.push_back(PathOf(*object) + " \"" + label->DisplayText() + "\" at " +
                           std::to_string(size) + " px");
        } else if (label->IsClipped(kPixelsPerUnit)) {
          faults.push_back(PathOf(*object) + " \"" + label->DisplayText() + "\" cut off");
        }
      }
    }
    EXPECT_TRUE(faults.empty()) << where << " in " << Language() << " at 1080x" << Height()
                                << ":\n  " << Join(faults);
  }

  static const char* Language() { return std::get<0>(GetParam()); }
  static int Height() { return std::get<1>(GetParam()); }

  // Paths already checked in this test. Without it a home screen label still showing behind the
  // popups would be reported again with each of them.
  std::set<std::string> named_;

  // Builds the path from the object upwards, putting each parent's name in front, so a label
  // "Text" under "Button" under "Root" gives "Root/Button/Text". Labels often share a name, and
  // the path tells them apart.
  static std::string PathOf(GameObject& object) {
    std::string path = object.name();
    for (Transform* up = object.transform().parent(); up; up = up->parent()) {
      path = up->gameObject().name() + "/" + path;
    }
    return path;
  }
  static std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n  ";
    return text;
  }
  // Closes the popup after the check and gives it half a second to go, so that the next one does
  // not open on top of it. `data` is what the popup is opened with; those that need none get an
  // empty value.
  void ShowPopup(Scenes popup, std::any data = {}) {
    scenes().OpenPopup(popup, std::move(data));
    ExpectReadable(SceneNames::GetSceneName(popup));
    manager().topPopup()->Close(true);
    world().StepSeconds(0.5);
  }
};

TEST_P(TextSizeTest, EveryScreenAndPopupDrawsReadableText) {
  ExpectReadable("HomeUI");
  const auto& songs = GameManager::Instance().StoreData()->listAllSongs;
  ShowPopup(Scenes::SettingUI);
  ShowPopup(Scenes::ChooseLanguagePopUp);
  ShowPopup(Scenes::FeedbackPopup);
  ShowPopup(Scenes::RatePopUp);
  ShowPopup(Scenes::LivesPopup);
  ShowPopup(Scenes::DailyRewardPopUp);
  ShowPopup(Scenes::MessageBoxPopup, MessageBoxDataModel("Not enough diamonds", [] {}));
  ShowPopup(Scenes::SongUnlockedPopup, NewlyUnlockedSongModel{{songs.at(1)}});
  for (Scenes screen : {Scenes::SongList, Scenes::AchievementListUI}) {
    scenes().OpenScene(screen, {}, false);
    ExpectReadable(SceneNames::GetSceneName(screen));
  }

  // The result screen shows a finished level, so the session's level and the counters are filled
  // in before it opens.
  auto level = std::make_shared<LevelDataModel>();
  level->songData = songs.at(2);
  GameManager::Instance().SessionData()->currentLevel = level;
  // Cleared first, so that the score and stars are 1234 and 2 and not added to earlier counts.
  Counter::Clear();
  Counter::Count(Counter::KeyScore, 1234);
  Counter::Count(Counter::KeyStar, 2);
  scenes().OpenScene(Scenes::ResultUI, {}, false);
  world().StepSeconds(6);  // the count-up and the buttons
  ExpectReadable("ResultUI");

  // Back to the home screen, where the song's row can be tapped by its title.
  scenes().OpenScene(Scenes::HomeUI, {}, false);
  world().Step(2);
  Tap("Ode to Joy");
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("MainGame"); }, 300));
  ExpectReadable("MainGame");
}

// Five languages at two heights make ten runs, each in a world of its own.
INSTANTIATE_TEST_SUITE_P(Languages, TextSizeTest,
                         ::testing::Combine(::testing::Values("English", "Vietnamese", "Russian",
                                                              "Japanese", "Korean"),
                                            ::testing::Values(1920, 2340)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
                           // Gives names such as Japanese_2340. GoogleTest requires them to be
                           // unique and made of letters, digits and underscores.
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// A message in Japanese or Korean naming a Latin song title draws the title in the Latin font,
// its words whole, and starts no line with closing punctuation, at a phone's size.
class LatinTitlePopupTest : public TextSizeTest {};

TEST_P(LatinTitlePopupTest, AMessageDrawsItsSongTitleWholeInTheLatinFont) {
  const bool japanese = std::string(Language()) == "Japanese";
  const std::string title = "Twinkle, Twinkle, Little Star";
  scenes().OpenPopup(Scenes::MessageBoxPopup,
                     MessageBoxDataModel(japanese ? "「" + title +
                                                        "」をダウンロードできませんでした。ネット"
                                                        "ワークを確認して、もう一度お試しください。"
                                                  : "「" + title +
                                                        "」을(를) 다운로드하지 못했습니다. "
                                                        "네트워크를 확인하고 다시 시도하세요.",
                                         [] {}));
  world().StepSeconds(1);
  GameObject* message = Find("Message");
  ASSERT_TRUE(message);
  // Runs are compared with this pointer below, which works because the library hands out the same
  // font object that the labels draw with.
  const Font* latin = engine().Service<FontLibrary>().Load("Fonts/fontLatin").get();
  std::string inLatin;
  const auto lines = message->GetComponent<Label>()->DrawnLines(kPixelsPerUnit);
  // The message must wrap, or the checks on how lines start would show nothing.
  ASSERT_GT(lines.size(), 1u);
  for (const TextLine& line : lines) {
    ASSERT_FALSE(line.empty());
    for (const char* closing : {"。", "、", "」", "."}) {
      EXPECT_FALSE(line.front().text.starts_with(closing)) << line.front().text;
    }
    for (const TextRun& run : line) {
      // The bar marks the end of a run, so a title broken after its second comma reads "Twinkle,
      // Twinkle,|Little Star|". The checks below look at the start alone, leaving room for later
      // Latin runs such as punctuation.
      if (run.font == latin) inLatin += run.text + "|";
    }
  }
  // One run a line, cut only at a space.
  EXPECT_TRUE(inLatin.starts_with("Twinkle, Twinkle, Little Star|") ||
              inLatin.starts_with("Twinkle, Twinkle, Little|Star|") ||
              inLatin.starts_with("Twinkle, Twinkle,|Little Star|"))
      << inLatin;
}

// One height is enough here, so the language alone makes a unique name.
INSTANTIATE_TEST_SUITE_P(Languages, LatinTitlePopupTest,
                         ::testing::Combine(::testing::Values("Japanese", "Korean"),
                                            ::testing::Values(1920)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
                           return std::string(std::get<0>(info.param));
                         });

}  // namespace
}  // namespace keystride
