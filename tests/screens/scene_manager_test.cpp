/*
 * Drives the scene manager through a launched game: changing screens, opening popups, the back
 * key, the menu bar and the rating request. Most tests make a request, step the simulated world by
 * frames or seconds, then read what is on screen, on top of the popups or written in the bar.
 * Timing is part of what is checked, so the length of each step matters as much as the calls. The
 * last test builds its own worlds instead, because it needs two of them in turn on one data
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/message_bus.h"
#include "core/game_manager.h"
#include "core/lives_manager.h"
#include "platform/io/settings.h"
#include "platform/io/storage.h"
#include "platform/render/label.h"
#include "platform/ui/ui_builder.h"
#include "screens/main_menu_controller.h"
#include "screens/popup_button.h"
#include "screens/scene_names.h"
#include "screens_fixture.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

using testing::LogCapture;

class SceneManagerTest : public testing::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Launch();
  }
  MainMenuController& menu() { return *dynamic_cast<MainMenuController*>(manager().menu()); }
  // The payload travels as std::any, so its exact type counts: an int and a string of digits are
  // different messages to the receiver. Two frames are then run before a test reads the bar.
  void Announce(MessageBusType type, std::any data = {}) {
    MessageBus::Annouce(std::make_shared<Message>(Message{type, std::move(data)}));
    world().Step(2);
  }
};

// ScenesManager and END are enumerators without a screen name, and -1 lies outside the enum's
// named values. All three must give INVALID_SCENE.
TEST_F(SceneManagerTest, NamesCoverTheCatalogueAndNothingElse) {
  EXPECT_EQ(SceneNames::GetSceneName(Scenes::HomeUI), "HomeUI");
  EXPECT_EQ(SceneNames::GetSceneName(Scenes::ResultOnlinePopUp), "ResultOnlinePopUp");
  EXPECT_EQ(SceneNames::GetSceneName(Scenes::ScenesManager), SceneNames::INVALID_SCENE);
  EXPECT_EQ(SceneNames::GetSceneName(Scenes::END), SceneNames::INVALID_SCENE);
  EXPECT_EQ(SceneNames::GetSceneName(static_cast<Scenes>(-1)), SceneNames::INVALID_SCENE);
}

TEST_F(SceneManagerTest, AnAnimatedChangeDropsASecondOneButNotTheGameBoard) {
  // No frame runs between the two requests, so the second arrives while canChangeScene is still
  // false. BeforeScene staying HomeUI shows that only one change took place.
  scenes().OpenScene(Scenes::SongList, {}, true);
  scenes().OpenScene(Scenes::HomeUI, {}, true);  // dropped: the first is still changing
  EXPECT_FALSE(scenes().canChangeScene);
  world().StepSeconds(0.2);
  EXPECT_TRUE(OnScreen("SongList"));
  EXPECT_EQ(scenes().BeforeScene, Scenes::HomeUI);

  scenes().OpenScene(Scenes::HomeUI, {}, true);
  // Asked for during the change to HomeUI, yet kept: HomeUI is up at 0.25 s and the board has
  // replaced it by 0.35 s.
  scenes().OpenScene(Scenes::MainGame, {}, false);
  world().StepSeconds(0.25);
  EXPECT_TRUE(OnScreen("HomeUI"));
  world().StepSeconds(0.1);
  EXPECT_TRUE(OnScreen("MainGame"));
  EXPECT_EQ(scenes().CurrentScene, Scenes::MainGame);
}

TEST_F(SceneManagerTest, ScenesOfOtherFeaturesAreLoggedAndNothingOpens) {
  LogCapture log;
  // Each scene is tried both as a screen and as a popup, and neither way may move CurrentScene or
  // leave a popup behind.
  for (Scenes scene : {Scenes::LeaderBoard, Scenes::JoinRoom, Scenes::LevelRanking}) {
    scenes().OpenScene(scene, {}, false);
    scenes().OpenPopup(scene);
  }
  world().Step();
  EXPECT_TRUE(OnScreen("HomeUI"));
  EXPECT_EQ(scenes().CurrentScene, Scenes::HomeUI);
  EXPECT_EQ(manager().popupCount(), 0u);
  EXPECT_TRUE(log.Has("The scene LeaderBoard is not part of this game yet"));
}

TEST_F(SceneManagerTest, APopupButtonOpensItsPopupFromTheFirstButtonBelowIt) {
  GameObject& holder =
      UIBuilder::Node(manager().topScreen()->transform(), "Holder", {0, 0}, {0, 0});
  UIBuilder::AddButton(holder.transform(), "Open", {0, -700}, {300, 120}, "Open", Color::Black());
  // The component sits on the holder and not on the button, so the tap opens the popup only if the
  // component has found the button among its children.
  holder.AddComponent<PopupButton>().popupScene = Scenes::MessageBoxPopup;
  world().Step();
  Tap("Open");
  EXPECT_EQ(TopPopup(), "MessageBoxPopup");
  EXPECT_EQ(scenes().CurrentScene, Scenes::HomeUI);  // popups leave the screens as they are
}

TEST_F(SceneManagerTest, TheBackKeyAsksBeforeQuittingFromTheMainScreens) {
  for (const char* screen : {"HomeUI", "SongList"}) {
    scenes().OpenScene(SceneNames::FromName(screen), {}, false);
    world().Step(2);
    Back();
    ASSERT_EQ(TopPopup(), "MessageBoxPopup") << screen;
    Tap("Yes");  // "Stay" only closes the box
    world().StepSeconds(0.3);
    EXPECT_EQ(manager().popupCount(), 0u);
    EXPECT_FALSE(engine().quitRequested());
  }
  Back();
  Back();  // the box's own back key closes it
  world().StepSeconds(0.3);
  EXPECT_EQ(manager().popupCount(), 0u);
  // Asked twice (a back that reached the screen while the box opened): no second box.
  scenes().OpenExitConfirmation();
  world().Step(2);
  // The second request finds the box open and closes it, which is why the count below is 0 and not
  // 1.
  scenes().OpenExitConfirmation();
  world().StepSeconds(0.3);
  EXPECT_EQ(manager().popupCount(), 0u);
  Back();
  // "No" is the answer that quits. It comes last because the loop above expects that no quit has
  // been requested.
  Tap("No");
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(SceneManagerTest, AFolderThatCannotBeWrittenIsToldOnceAndTheGamePlaysOn) {
  // A file where the data folder was: every save fails from here on.
  std::filesystem::remove_all(data_.path());
  ASSERT_TRUE(Storage::WriteFileAtomic(data_.path(), std::string("not a folder")));
  profile().SetCurrentDiamond(profile().CurrentDiamond() + 5);
  scenes().OpenScene(Scenes::SongList, {}, false);
  world().Step(2);
  ASSERT_EQ(TopPopup(), "MessageBoxPopup");
  const std::string message = Find("Message")->GetComponent<Label>()->text;
  EXPECT_NE(message.find("Your progress cannot be saved"), std::string::npos) << message;
  EXPECT_NE(message.find("cannot create " + data_.path().string()), std::string::npos) << message;
  Tap("Yes");
  world().StepSeconds(0.3);
  EXPECT_EQ(manager().popupCount(), 0u);

  // A second change that cannot be saved: the box must stay away, while the bar still shows the
  // new balance held in memory.
  profile().SetCurrentDiamond(profile().CurrentDiamond() + 5);
  scenes().OpenScene(Scenes::HomeUI, {}, false);
  world().Step(2);
  EXPECT_EQ(manager().popupCount(), 0u);  // once per session
  EXPECT_EQ(MenuValue("MenuDiamonds"), std::to_string(profile().CurrentDiamond()));
}

TEST_F(SceneManagerTest, TheMenuBarFollowsTheScreensAndAShowCancelsAPendingHide) {
  EXPECT_TRUE(menu().isVisible());
  scenes().SetupMainMenu("MainGame");
  world().StepSeconds(0.5);
  EXPECT_TRUE(menu().isVisible());  // hidden a second later
  scenes().SetupMainMenu("HomeUI");
  // This ends 1.5 s after MainGame asked for the hide, well past its one-second delay, so a hide
  // that was still pending would have taken effect by now.
  world().StepSeconds(1.0);
  EXPECT_TRUE(menu().isVisible());

  scenes().SetupMainMenu("MainGame");
  world().StepSeconds(1.1);
  EXPECT_FALSE(menu().isVisible());
  scenes().SetupMainMenu("MessageBoxPopup");  // not in the map: no change
  EXPECT_FALSE(menu().isVisible());
  scenes().SetupMainMenu("ResultUI");
  EXPECT_TRUE(menu().isVisible());
  EXPECT_EQ(menu().currentState(), MainMenuState::ShowTopBar);
  // The result screen's own buttons lead home: the bottom bar would repeat them.
  EXPECT_TRUE(Find("TopBar"));
  EXPECT_FALSE(Find("BottomBar"));
  scenes().SetupMainMenu("HomeUI");
  EXPECT_TRUE(Find("BottomBar"));
}

TEST_F(SceneManagerTest, TheBarShowsTheProfileAndChangesOnlyWithAnnouncements) {
  EXPECT_EQ(MenuValue("MenuLives"), std::to_string(profile().CurrentLife()));
  EXPECT_EQ(MenuValue("MenuDiamonds"), "20");
  EXPECT_EQ(MenuValue("MenuStars"), "0");
  EXPECT_EQ(MenuValue("MenuCrowns"), "0");
  // The test never touches the bar itself. The new value has to reach it from the profile within
  // the two frames.
  profile().SetCurrentDiamond(35);
  world().Step(2);
  EXPECT_EQ(MenuValue("MenuDiamonds"), "35");
  LivesManager::Instance().ReduceLife();
  world().Step(2);
  EXPECT_EQ(MenuValue("MenuLives"), std::to_string(profile().CurrentLife()));
}

TEST_F(SceneManagerTest, TheLifeCountdownShowsMinutesAndSecondsThenHours) {
  auto countdown = [&] { return MenuValue("MenuCountdown"); };
  Announce(MessageBusType::TimeLifeCountDown, std::string("61"));  // not a number: ignored
  EXPECT_EQ(countdown(), "(hidden)");
  Announce(MessageBusType::TimeLifeCountDown, 61);
  EXPECT_EQ(countdown(), "");  // the first one only shows it
  struct Case {
    int seconds;
    const char* shown;
  };
  // 3599 is the last value written as minutes and seconds; from 3600 on an hour without padding is
  // put in front. 7325 is 2 * 3600 + 2 * 60 + 5, hence 2:02:05.
  for (const Case& c : {Case{61, "01:01"}, Case{479, "07:59"}, Case{3599, "59:59"},
                        Case{3600, "1:00:00"}, Case{7325, "2:02:05"}}) {
    Announce(MessageBusType::TimeLifeCountDown, c.seconds);
    EXPECT_EQ(countdown(), c.shown) << c.seconds;
  }
  Announce(MessageBusType::TimeLifeCountDown, 0);
  EXPECT_EQ(countdown(), "(hidden)");
}

TEST_F(SceneManagerTest, TheRatingRequestComesOnTheConfiguredResultScreenOnce) {
  struct Case {
    int configured;
    int shownOn;
  };
  // Zero and negative settings fall back to the fifth result screen, while positive ones are used
  // as they are.
  for (const Case& c : {Case{0, 5}, Case{-2, 5}, Case{1, 1}, Case{3, 3}}) {
    SceneManager& rating = scenes();
    // The cases share one manager, so its state is reset by hand. An isShow left true by the case
    // before would be read as shown on the first result.
    rating.isShow = false;
    rating.ratingCondition = 0;
    rating.countingEndGame = 0;
    GameManager::Instance().GameConfigs()->ratingCondition = c.configured;
    int shownOn = 0;
    // Six rounds go one past the latest expected screen, 5. If the request never came, shownOn
    // would stay 0 and fail the check.
    for (int result = 1; result <= 6 && !shownOn; ++result) {
      rating.CheckShowRatingInGame();
      if (rating.isShow) shownOn = result;
    }
    EXPECT_EQ(shownOn, c.shownOn) << c.configured;
  }
  EXPECT_EQ(engine().Service<Settings>().GetInt(SceneManager::SHOW_RATING_KEY), 1);
}

TEST(SceneManagerRestartTest, TheRatingRequestStaysShownAfterARestart) {
  testing::TempDir data;
  {
    // The inner block ends the first world before the second opens the same folder. Save comes
    // before that end, so the second world can only learn of the flag from what was stored.
    testing::TestWorld first(data.path());
    first.engine().Service<Settings>().SetInt(SceneManager::SHOW_RATING_KEY, 1);
    first.engine().Service<Settings>().Save();
  }
  testing::TestWorld second(data.path());
  SceneManager::Instance().Initialize();
  // CheckShowRatingInGame is never called here, so the flag can only come from Initialize reading
  // the stored setting.
  EXPECT_TRUE(SceneManager::Instance().isShow);
}

}  // namespace
}  // namespace keystride
