/*
 * Runs the game's screens with an ad network plugged in and checks what ads do to diamonds, lives,
 * analytics and the screen in front. The scripted network shows nothing: it counts requests, and
 * the test raises its events by hand. The house network draws its own ads inside the game, so they
 * take taps and the back key and run on the world's time. In both cases the network goes to
 * AdsManager before the home screen opens, its events reach the game through AdmobManager, and the
 * screens react in the steps that follow. Configuration files and the catalogue are put in place
 * before the launch.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "achievements/achievement_helper.h"
#include "base/time_helper.h"
#include "board_bot.h"
#include "core/game_manager.h"
#include "gameplay/board_scene.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/note_start.h"
#include "platform/analytics/analytics_recorder.h"
#include "platform/io/application.h"
#include "platform/io/localization.h"
#include "platform/io/storage.h"
#include "platform/net/web_request.h"
#include "platform/render/camera.h"
#include "platform/render/label.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_list.h"
#include "screens/ad_helper.h"
#include "screens/ads_pop_up_controller.h"
#include "screens/home_scene_controller.h"
#include "screens/impl_native_ads_item.h"
#include "screens/main_game_scene_controller.h"
#include "screens/song_item_view.h"
#include "screens/song_list_scene_controller.h"
#include "screens/song_list_view.h"
#include "screens/watch_video_button.h"
#include "screens_fixture.h"
#include "services/admob_manager.h"
#include "services/ads_manager.h"
#include "services/house_ad_network.h"
#include "services/native_ad.h"
#include "support/log_capture.h"
#include "support/scripted_ad_network.h"

namespace keystride {
namespace {

using testing::ScriptedNetwork;

// The launchers return plain references to a network that AdsManager owns, so tests may raise its
// events and read its counters but must not keep it beyond the world.
class AdsGlueTest : public testing::ScreensTest {
 protected:
  // Opens the game with an ad network installed as the app installs one.
  template <class Make>
  auto& LaunchWith(Make make) {
    OpenWorld();
    auto owned = make();
    // Taken before the move below, which leaves the pointer empty while the network itself stays
    // where it is.
    auto& network = *owned;
    AdsManager::Instance().SetAdNetwork(std::move(owned));
    // Called for its effect alone, after the network is installed and before the home screen
    // opens.
    AdmobManager::Instance();
    EnterHome();
    // Every request may show, so that a test's first song start comes with its interstitial.
    if (const auto& config = AdsManager::Instance().adConfigData) {
      config->timesEventShowInterstitial = 1;
    }
    return network;
  }
  HouseAdNetwork& LaunchWithHouseAds(
      HouseAdNetwork::AdSource source = HouseAdNetwork::CatalogueAds) {
    // Tests below rely on both times: an interstitial can be closed after 3 seconds, and a video
    // pays after 5.
    HouseAdNetwork& house = LaunchWith([this, &source] {
      return std::make_unique<HouseAdNetwork>(
          engine(), HouseAdNetwork::Settings{.closeDelay = 3, .videoSeconds = 5}, source);
    });
    // The first loads may come before the catalogue; their retries find it.
    EXPECT_TRUE(world().StepUntil(
        [] {
          return AdmobManager::Instance().IsVideoLoaded() &&
                 AdmobManager::Instance().IsNativeLoaded();
        },
        900));
    return house;
  }
  // Twenty songs "Song 1" … "Song 20"; the ads advertise those past the first screenful in turn,
  // so that the list has to scroll to show them.
  HouseAdNetwork& LaunchAdvertisingFarSongs() {
    std::vector<testing::FixtureSong> songs;
    for (int id = 1; id <= 20; ++id) songs.push_back({"Song " + std::to_string(id)});
    UseCatalogue(songs);
    return LaunchWithHouseAds([] {
      std::vector<HouseAd> ads;
      // Seven ads, for songs 14 to 20. Their titles repeat the song names exactly, because
      // ListRowOf looks a row up by the ad's title.
      for (int id = 14; id <= 20; ++id) {
        ads.push_back({"song" + std::to_string(id), "Song " + std::to_string(id), "", true});
      }
      return ads;
    });
  }
  // The row of the song list showing the ad's song, or null when none shows it.
  SongItemView* ListRowOf(const HouseAd& ad) {
    auto* screen = dynamic_cast<SongListSceneController*>(manager().topScreen());
    if (!screen || !OnScreen("SongList")) return nullptr;
    GameObject* row = Find(ad.title);
    return row ? row->GetComponent<SongItemView>() : nullptr;
  }
  // Presses the middle of the button through the input.
  void Press(Button& button) {
    // A hidden button has no business being tapped, and without this check the tap would land on
    // whatever lies there and blur the cause of a failure.
    ASSERT_TRUE(button.gameObject().activeInHierarchy());
    const Vector2 centre = UIRect::Of(button.gameObject()).WorldRect().center();
    // Moves the interface's origin to the input's: a button centred at (0, -100) is tapped at
    // (540, 860).
    input_->Tap(1, {540 + centre.x, 960 + centre.y});
    world().Step(2);
  }
  int Diamonds() { return profile().CurrentDiamond(); }
  int Watched() {
    return AchievementHelper::Instance().AchievementManager().GetPropertyValue("watchVideoAds");
  }
  std::string Text(const std::string& key) { return engine().Service<Localization>().Get(key); }

  // Replaces the shipped configuration's fail-safe ad entries; call before launching.
  void UseFailSafeAd(bool show, const std::string& imageUrl) {
    auto shipped = Storage::ReadFile(testing::SourceDir() / "resources" / "config.json");
    ASSERT_TRUE(shipped);
    auto config = nlohmann::json::parse(shipped->begin(), shipped->end());
    // Braces around a single value make a JSON array of one element, so these four keys stay lists
    // of equal length, one ad in all.
    config["showFullscreenAds"] = {show};
    config["adsMessages"] = {"New songs every week"};
    config["adsImages"] = {imageUrl};
    config["adsURL"] = {"https://keystride.example/news"};
    const auto path = resources_.path() / "config.json";
    std::filesystem::remove(path);
    ASSERT_TRUE(Storage::WriteFileAtomic(path, config.dump()));
  }
};

TEST_F(AdsGlueTest, TheWatchVideoButtonPaysItsRewardOnlyForAVideoRunToItsEnd) {
  ScriptedNetwork& network = LaunchWith([] { return std::make_unique<ScriptedNetwork>(); });
  network.videoReady = true;
  const int before = Diamonds();
  Tap("WatchVideo");
  Tap("WatchVideo");  // a second tap while the video runs requests nothing
  EXPECT_EQ(network.videoShows, 1);
  // Closing without OnRewarded before it is what a skipped video looks like to the game.
  network.OnRewardedVideoClosed.Raise();  // skipped
  world().Step(2);
  EXPECT_EQ(Diamonds(), before);

  Tap("WatchVideo");
  EXPECT_EQ(network.videoShows, 2);
  // The reward event precedes the close, and the pair stands for a video watched to its end.
  network.OnRewarded.Raise();
  network.OnRewardedVideoClosed.Raise();
  world().Step(2);
  EXPECT_EQ(Diamonds(), before + HomeSceneController::WATCH_VIDEO_REWARD);
  EXPECT_EQ(MenuValue("MenuDiamonds"), std::to_string(Diamonds()));
  EXPECT_EQ(Watched(), 1);  // the skipped one does not count

  // A video before a replay counts the same way.
  AdmobManager::Instance().ShowVideo([](bool) {});
  network.OnRewarded.Raise();
  network.OnRewardedVideoClosed.Raise();
  // The callback passed here ignores its result, so the count does not depend on the button's own
  // handling of the reward.
  EXPECT_EQ(Watched(), 2);
}

TEST_F(AdsGlueTest, WithoutAnAdNetworkTheHomeScreenOffersNoVideo) {
  Launch();
  EXPECT_FALSE(Find("WatchVideo"));
}

// The start count, the interstitials shown and pressed, the video button's click and the
// fail-safe ad closed with back are all reported.
TEST_F(AdsGlueTest, TheGamesOpeningTheAdsAndTheFailSafeAdsBackAreReported) {
  UseFailSafeAd(true, "");
  OpenWorld();
  // The recorder has to be in place before the home screen opens, or the report of the game's
  // start would be missed. LaunchWith opens that screen itself, which is why the steps are spelled
  // out here.
  auto& recorder = engine().SetService<Analytics>(std::make_unique<AnalyticsRecorder>());
  auto owned = std::make_unique<ScriptedNetwork>();
  ScriptedNetwork& network = *owned;
  AdsManager::Instance().SetAdNetwork(std::move(owned));
  AdmobManager::Instance();
  EnterHome();
  ASSERT_TRUE(world().StepUntil([&] { return TopPopup() == "AdsPopup"; }, 400));
  Back();
  world().StepSeconds(0.5);
  EXPECT_EQ(TopPopup(), "");
  // No interstitial was requested; the reports follow from the network's events alone.
  network.OnInterstitialOpened.Raise();
  network.OnInterstitialClicked.Raise();
  network.videoReady = true;
  Tap("WatchVideo");
  EXPECT_EQ(network.videoShows, 1);

  std::vector<std::string> reported;
  for (const AnalyticsEvent& event : recorder.events) {
    std::string line = event.name;
    for (const auto& [key, value] : event.parameters) {
      const auto* text = std::get_if<std::string>(&value);
      // A value is text or a 64-bit integer, and both end up as key=value, as in "Game opened
      // Start count=1". A parameter of another type would make std::get throw.
      line += " " + key + "=" + (text ? *text : std::to_string(std::get<int64_t>(value)));
    }
    // Scene changes are left out, so that the exact comparison below covers just the events this
    // test is about.
    if (event.name != "Open Scene") reported.push_back(line);
  }
  EXPECT_EQ(reported,
            (std::vector<std::string>{"Game opened Start count=1", "Click item=close-fail-safe-ads",
                                      "Ads full show", "Ads full click", "Rewarded video click"}));
}

TEST_F(AdsGlueTest, WithNoVideoLoadedTheButtonSaysSoAndStaysReady) {
  ScriptedNetwork& network = LaunchWith([] { return std::make_unique<ScriptedNetwork>(); });
  Tap("WatchVideo");
  world().StepSeconds(1);
  EXPECT_EQ(network.videoShows, 0);
  ASSERT_EQ(TopPopup(), "MessageBoxPopup");
  // Compared with the localized text for the key, so the check does not depend on the wording.
  EXPECT_EQ(MenuValue("Message"), Text("pu_rewardloadfailed_title"));
  Tap("Yes");
  world().StepSeconds(1);
  EXPECT_EQ(TopPopup(), "");
  // Readiness is looked at on each tap: a video that arrives later can be shown without opening
  // the screen again.
  network.videoReady = true;
  Tap("WatchVideo");
  EXPECT_EQ(network.videoShows, 1);
}

TEST_F(AdsGlueTest, TheRewardOfACompletedRewardedAdComesFromTheConfigurationUnlessItIsZero) {
  struct Case {
    int configured;
    int layout;
    int paid;
  };
  Launch();
  AdHelper& helper = AdHelper::Instance();
  const auto& configs = GameManager::Instance().GameConfigs();
  ASSERT_TRUE(configs);
  int viewed = 0;
  // The event is static and the handler refers to a local counter, so the subscription is cleared
  // before the test returns.
  AdHelper::OnViewedAds.Subscribe([&] { ++viewed; });
  // A configured 0 leaves the layout's 7 in force, while a configured 15 replaces it. With both at
  // 0 nothing is paid, yet the ad still counts as viewed.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 7, 7}, Case{15, 7, 15}}) {
    SCOPED_TRACE(c.configured);
    configs->videoAdsReward = c.configured;
    helper.diamondsReward = c.layout;
    // Initialize settles the reward from the two values, so both are set before it. It runs three
    // times in all, and a completed ad must still pay once: a second subscription would pay 14 in
    // the middle case.
    helper.Initialize();
    const int before = Diamonds();
    AdsManager::OnRewardedAdCompleted.Raise(ERewardedAdNetwork::AdMob);
    EXPECT_EQ(Diamonds(), before + c.paid);
  }
  EXPECT_EQ(viewed, 3);
  AdHelper::OnViewedAds.Clear();
}

TEST_F(AdsGlueTest, ACompletedVideoAdHoldsTheAdsBackForTenMinutes) {
  Launch();
  // Makes sure the helper exists before the event is raised; the returned reference is not needed.
  AdHelper::Instance();
  const auto now = static_cast<int64_t>(TimeHelper::DateTimeToUnixTimeStamp(TimeHelper::UtcNow()));
  AdsManager::OnVideodAdCompleted.Raise(EVideoAdNetwork::AdMob);
  // Ten minutes are 600 seconds; the tolerance covers the clock moving on to the next second
  // between the two readings.
  EXPECT_NEAR(profile().TimeToResumeAds(), now + 600, 1);
}

TEST_F(AdsGlueTest, TheBackKeyClosesAFullScreenAdOnlyAndNotTheScreenBelow) {
  HouseAdNetwork& house = LaunchWithHouseAds();
  const int before = Diamonds();
  Tap("WatchVideo");
  ASSERT_NE(house.shownAd(), nullptr);
  Back();  // skips the video
  EXPECT_EQ(house.shownAd(), nullptr);
  EXPECT_TRUE(OnScreen("HomeUI"));
  EXPECT_EQ(TopPopup(), "");  // no exit question
  EXPECT_EQ(Diamonds(), before);

  // A song started from the home screen comes with an interstitial, closable after its delay.
  ASSERT_TRUE(
      world().StepUntil([] { return AdmobManager::Instance().IsInterstitialLoaded(); }, 900));
  Tap("Ode to Joy");
  HouseAdView* interstitial = house.shownAd();
  ASSERT_NE(interstitial, nullptr);
  world().StepSeconds(1);
  // One second in, the close delay of 3 seconds still runs, so the back key is swallowed: it
  // neither closes the ad nor reaches the game behind it.
  Back();
  EXPECT_EQ(house.shownAd(), interstitial);
  // Brings the total to 3.5 seconds, past the delay.
  world().StepSeconds(2.5);
  EXPECT_TRUE(OnScreen("MainGame"));
  Back();
  EXPECT_EQ(house.shownAd(), nullptr);
  // The same key press must not also leave the game screen, which was already open under the ad.
  EXPECT_TRUE(OnScreen("MainGame"));
}

TEST_F(AdsGlueTest, TheNativeAdCardShowsItsAdOnlyWhileTheHomeScreenIsInFront) {
  LaunchWithHouseAds();
  GameObject* card = Find("NativeAds");
  ASSERT_NE(card, nullptr);
  auto& view = *card->GetComponent<ImplNativeAdsItem>();
  ASSERT_TRUE(world().StepUntil([&] { return view.loaded(); }, 120));
  // One more step after the ad is loaded, so that the view has laid itself out before it is
  // measured.
  world().Step();
  EXPECT_TRUE(view._container->activeSelf());
  EXPECT_FALSE(view._txtHeadline->text.empty());
  EXPECT_EQ(view._txtAction->DisplayText(), Text(view._txtAction->key));
  EXPECT_FALSE(AdmobManager::Instance().IsNativeLoaded());  // the view took its ad
  // The list ends above the card, so no row lies under it.
  auto listBottom = [&] { return UIRect::Of(*Find("SongListView")).WorldRect().y; };
  // Measured once while the card is visible, as the fixed mark to which the list's lower edge is
  // compared. That edge is a function because it moves as the card hides and returns.
  const float cardTop = UIRect::Of(*view._container).WorldRect().yMax();
  EXPECT_GE(listBottom(), cardTop);
  Back();  // the exit question comes in front
  world().StepSeconds(1);
  ASSERT_EQ(TopPopup(), "MessageBoxPopup");
  // Any popup in front hides the card, although the home screen is still open behind it.
  EXPECT_FALSE(view._container->activeSelf());
  EXPECT_LT(listBottom(), cardTop);  // the list takes the card's place back
  Tap("No");
  world().StepSeconds(1);
  EXPECT_TRUE(view._container->activeSelf());
  EXPECT_GE(listBottom(), cardTop);
}

// A 2 × 2 picture, as a BMP file.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                              40,  0,   0,  0, 2, 0, 0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,
                              16,  0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0};
  for (int row = 0; row < 2; ++row) {
    bmp.insert(bmp.end(), {0xd6, 0x6f, 0x2f, 0xd6, 0x6f, 0x2f, 0, 0});
  }
  return bmp;
}

TEST_F(AdsGlueTest, TheFailSafeAdOpensThreeSecondsInWithItsPictureAndHttpsLink) {
  const auto picture = data_.path() / "poster.bmp";
  ASSERT_TRUE(Storage::WriteFileAtomic(picture, Picture()));
  // A file URL lets the picture go through the ordinary web request without a server.
  UseFailSafeAd(true, WebRequest::FileUrl(picture));
  std::vector<std::string> opened;
  OpenWorld();
  auto& recorder = engine().SetService<Analytics>(std::make_unique<AnalyticsRecorder>());
  // Stands in for the system's launcher: it keeps the last argument, the link, and reports
  // success, so no browser opens.
  engine().Service<Application>().SetLauncher([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return true;
  });
  EnterHome();
  // A quarter second short of the three seconds, to show that the popup is not early; the wait
  // after it allows for only a little more.
  world().StepSeconds(2.75);
  EXPECT_EQ(TopPopup(), "");
  ASSERT_TRUE(world().StepUntil([&] { return TopPopup() == "AdsPopup"; }, 30));
  auto& popup = *dynamic_cast<AdsPopUpController*>(manager().topPopup());
  // The picture is read by a real transfer, so the popup is up before its image is shown. The wait
  // therefore runs on real time, not on the world's steps alone.
  ASSERT_TRUE(world().StepUntilReal([&] { return popup.image->gameObject().activeSelf(); }));
  ASSERT_TRUE(popup.image->sprite.texture);
  // The width of 2 shows that the file's own picture arrived and not some other texture.
  EXPECT_EQ(popup.image->sprite.texture->width(), 2);
  EXPECT_EQ(popup.lbMessage->DisplayText(), "New songs every week");
  Tap("OpenAds");
  EXPECT_EQ(opened, std::vector<std::string>{"https://keystride.example/news"});
  Tap("CloseAds");
  world().StepSeconds(1);
  EXPECT_EQ(TopPopup(), "");
  std::vector<std::string> reported;
  for (const AnalyticsEvent& event : recorder.events) {
    for (const auto& [key, value] : event.parameters) {
      const auto* text = std::get_if<std::string>(&value);
      // Leaves out the first letter because the scene is reported as "Fail-safe" and the clicks as
      // "fail-safe".
      if (text && text->find("ail-safe") != std::string::npos) {
        reported.push_back(event.name + ": " + *text);
      }
    }
  }
  EXPECT_EQ(reported,
            (std::vector<std::string>{"Open Scene: Fail-safe ads", "Click: click-fail-safe-ads",
                                      "Click: close-fail-safe-ads"}));
}

TEST_F(AdsGlueTest, AFailSafeAdWhosePictureCannotBeHadShowsWithoutOne) {
  UseFailSafeAd(true, "file:///nonexistent/poster.png");
  // Set up before the launch, so that it is listening when the message about the picture is
  // written.
  testing::LogCapture log;
  Launch();
  ASSERT_TRUE(world().StepUntil([&] { return TopPopup() == "AdsPopup"; }, 400));
  auto& popup = *dynamic_cast<AdsPopUpController*>(manager().topPopup());
  // Waiting for the log line makes sure the load has really failed; a hidden image alone could
  // also mean that it is still under way.
  ASSERT_TRUE(world().StepUntilReal([&] {
    return log.HasContaining("AdsPopUp: no picture from file:///nonexistent/poster.png");
  }));
  EXPECT_FALSE(popup.image->gameObject().activeSelf());
  EXPECT_EQ(popup.lbMessage->DisplayText(), "New songs every week");
}

TEST_F(AdsGlueTest, AFailSafeAdDueWhileASongPlaysWaitsForTheHomeScreen) {
  UseFailSafeAd(true, "");
  Launch();
  Tap("Ode to Joy");
  // Well past the three seconds after which the ad is due.
  world().StepSeconds(5);
  ASSERT_TRUE(OnScreen("MainGame"));
  EXPECT_EQ(TopPopup(), "");  // not over the board
  Back();
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 60));
  // The ad was held back and not dropped, so coming home is enough to open it.
  ASSERT_TRUE(world().StepUntil([&] { return TopPopup() == "AdsPopup"; }, 30));
}

TEST_F(AdsGlueTest, AFailSafeAdThatIsSwitchedOffNeverOpens) {
  UseFailSafeAd(false, "");
  Launch();
  // Two seconds beyond the moment an enabled ad would have opened.
  world().StepSeconds(5);
  EXPECT_EQ(TopPopup(), "");
}

TEST_F(AdsGlueTest, AnInterstitialsCallToActionClosesItAndOpensTheListOnItsSong) {
  HouseAdNetwork& house = LaunchAdvertisingFarSongs();
  auto& recorder = engine().SetService<Analytics>(std::make_unique<AnalyticsRecorder>());
  ASSERT_TRUE(
      world().StepUntil([] { return AdmobManager::Instance().IsInterstitialLoaded(); }, 900));
  // Its close sets off a replay, as the result screen's does.
  int closed = 0;
  // Closing the ad runs this callback, which asks for the game screen, while the pressed button
  // asks for the song list. Both requests come from one press, and the list has to win.
  AdmobManager::Instance().ShowInterstitial([&] {
    ++closed;
    scenes().OpenScene(Scenes::MainGame, std::string("replay"));
  });
  ASSERT_NE(house.shownAd(), nullptr);
  // A copy, because the press below closes the ad's view and the title and ID are still needed
  // afterwards.
  const HouseAd ad = house.shownAd()->ad;
  Press(*house.shownAd()->callToAction);  // at once: it needs no wait for the close button
  EXPECT_EQ(house.shownAd(), nullptr);
  EXPECT_EQ(closed, 1);
  world().StepSeconds(1);  // the replay gives way to the ad's song
  ASSERT_TRUE(OnScreen("SongList"));
  SongItemView* row = ListRowOf(ad);
  ASSERT_NE(row, nullptr) << ad.title << " is scrolled into view";
  EXPECT_TRUE(row->isHighlighted());
  // The highlight is gone three seconds after the press, while the row itself stays in view.
  world().StepSeconds(2);
  EXPECT_FALSE(row->isHighlighted());  // only for a moment

  int clicks = 0;
  for (const AnalyticsEvent& event : recorder.events) {
    for (const auto& [key, value] : event.parameters) {
      const auto* text = std::get_if<std::string>(&value);
      if (event.name == "Click" && text && *text == "House ad " + ad.storeID) ++clicks;
    }
  }
  // Exactly one report for the press, even though it closes the ad, runs the callback and changes
  // the screen.
  EXPECT_EQ(clicks, 1);

  // On the list already, the next ad's song is brought into view on the same screen.
  ASSERT_TRUE(
      world().StepUntil([] { return AdmobManager::Instance().IsInterstitialLoaded(); }, 900));
  AdmobManager::Instance().ShowInterstitial(nullptr);
  // The ads come in turn, so this one advertises another song and the list has to move to reach
  // it.
  const HouseAd next = house.shownAd()->ad;
  ASSERT_NE(next.storeID, ad.storeID);
  Press(*house.shownAd()->callToAction);
  // No time passes beyond the two steps inside Press, since no change of screen is needed.
  ASSERT_TRUE(OnScreen("SongList"));
  ASSERT_NE(ListRowOf(next), nullptr);
  EXPECT_TRUE(ListRowOf(next)->isHighlighted());
}

TEST_F(AdsGlueTest, AVideosCallToActionBeforeItsEndIsASkipThatPaysNothing) {
  HouseAdNetwork& house = LaunchAdvertisingFarSongs();
  const int before = Diamonds();
  Tap("WatchVideo");
  ASSERT_NE(house.shownAd(), nullptr);
  const HouseAd ad = house.shownAd()->ad;
  world().StepSeconds(1);
  Press(*house.shownAd()->callToAction);
  EXPECT_EQ(house.shownAd(), nullptr);
  // Seven seconds in all, against a video of five: a timer left running after the skip would have
  // paid by now.
  world().StepSeconds(6);  // past the video's length
  EXPECT_EQ(Diamonds(), before);
  ASSERT_TRUE(OnScreen("SongList"));
  EXPECT_NE(ListRowOf(ad), nullptr);
}

TEST_F(AdsGlueTest, TheNativeCardsCallToActionOpensTheListOnItsSong) {
  LaunchAdvertisingFarSongs();
  auto& view = *Find("NativeAds")->GetComponent<ImplNativeAdsItem>();
  ASSERT_TRUE(world().StepUntil([&] { return view.loaded(); }, 120));
  // Copied before the press, so that the search below uses the ad that was pressed, whatever the
  // card shows later.
  const std::string title = view._txtHeadline->text;
  Press(*view._objButton);
  ASSERT_TRUE(OnScreen("SongList"));
  GameObject* row = Find(title);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->GetComponent<SongItemView>()->isHighlighted());
}

TEST_F(AdsGlueTest, TheSongListPutsTwoAdSlotsAmongItsSongsOnlyWhileANativeAdIsLoaded) {
  std::vector<testing::FixtureSong> songs;
  for (int i = 1; i <= 10; ++i) songs.push_back({"Song " + std::to_string(i)});
  UseCatalogue(songs);
  ScriptedNetwork& network = LaunchWith([] { return std::make_unique<ScriptedNetwork>(); });
  // The numbers count the songs ahead of each slot. The slots therefore sit at positions 3 and 9,
  // the second one moved on by the first.
  GameManager::Instance().GameConfigs()->indexNativeAds = {3, 8};
  Tap("MenuSongs");
  world().StepSeconds(0.3);
  ASSERT_TRUE(OnScreen("SongList"));
  SongListView& list = *Find("SongListView")->GetComponent<SongListView>();
  // List indices run downwards from 0, so n entries end at -(n - 1): -9 for ten songs and -11 once
  // two slots join them.
  EXPECT_EQ(list.list().minIndex, -9);  // no ad to show: ten songs, no empty cards
  EXPECT_FALSE(Find("AdSlot"));

  network.OnNativeAdLoaded.Raise(std::make_shared<NativeAd>(NativeAd{"Ad", "", "ad_play", {}}));
  // The loaded ad does not change a list that is already built; rebuilding it brings the slots in.
  list.RefreshSongList(GameManager::Instance().StoreData());
  EXPECT_EQ(list.list().minIndex, -11);                     // twelve positions
  EXPECT_FALSE(AdmobManager::Instance().IsNativeLoaded());  // the list took the ad
  GameObject& row = list.rows().front()->gameObject();
  // Binds one row to the given position, as scrolling would, and returns the name of the song it
  // then holds. Positions are counted from 0 and passed on negated.
  auto songAt = [&](int position) {
    list.OnSongItemNeedInitialized(row, 0, -position);
    return row.GetComponent<SongItemView>()->Model()->name;
  };
  EXPECT_EQ(songAt(2), "Song 3");
  // Position 3 is the first slot. Its row carries the song before it, as position 9 does with Song
  // 8.
  EXPECT_EQ(songAt(3), "Song 3");
  EXPECT_EQ(songAt(8), "Song 8");
  EXPECT_EQ(songAt(9), "Song 8");
  EXPECT_EQ(songAt(11), "Song 10");
  // Position 11 less the two slots is the tenth song, and the index agrees with that count, not
  // with the position.
  EXPECT_EQ(row.GetComponent<SongItemView>()->Index(), 10);
  EXPECT_FALSE(row.GetComponent<SongItemView>()->isAdSlot());
  // The same row goes from a song back to a slot, so both its flag and its name must follow the
  // new position when a row is reused.
  songAt(9);
  EXPECT_TRUE(row.GetComponent<SongItemView>()->isAdSlot());
  EXPECT_EQ(row.name(), "AdSlot");
}

TEST_F(AdsGlueTest, AnInterstitialsPlayAfterASongStartGivesBackTheLifeTheUnplayedRunTook) {
  HouseAdNetwork& house = LaunchWithHouseAds();
  ASSERT_TRUE(
      world().StepUntil([] { return AdmobManager::Instance().IsInterstitialLoaded(); }, 900));
  const int lives = profile().CurrentLife();
  Tap("Ode to Joy");
  ASSERT_NE(house.shownAd(), nullptr);
  // The life is taken while the ad still covers the screen. Waiting for that first makes the final
  // check prove a refund and not a life that was never taken.
  ASSERT_TRUE(world().StepUntil([&] { return profile().CurrentLife() == lives - 1; }, 120));
  Press(*house.shownAd()->callToAction);
  world().StepSeconds(1);
  ASSERT_TRUE(OnScreen("SongList"));
  EXPECT_EQ(profile().CurrentLife(), lives);
}

TEST_F(AdsGlueTest, TheScreensInterstitialsKeepTheConfiguredCadenceSwitchAndLanguageRule) {
  ScriptedNetwork& network = LaunchWith([] { return std::make_unique<ScriptedNetwork>(); });
  network.interstitialReady = true;
  AdsManager& facade = AdsManager::Instance();
  ASSERT_TRUE(facade.adConfigData);
  // Every second request may show an ad. Of the four made under this setting, the second and the
  // fourth do.
  facade.adConfigData->timesEventShowInterstitial = 2;
  int closed = 0;
  auto request = [&] { AdHelper::Instance().ShowScreenInterstitial([&] { ++closed; }); };
  request();  // not its turn: the replay behind it goes on at once
  EXPECT_EQ(network.interstitialShows, 0);
  EXPECT_EQ(closed, 1);
  facade.ShowInterstitialAds();  // the facade's own request counts in the same cadence
  EXPECT_EQ(network.interstitialShows, 1);
  // The third request is off its turn, so its callback runs without an ad. The close raised next
  // belongs to the facade's interstitial and must not run that callback again.
  request();
  network.OnInterstitialClosed.Raise();
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(network.interstitialShows, 1);
  request();
  EXPECT_EQ(network.interstitialShows, 2);
  network.OnInterstitialClosed.Raise();
  EXPECT_EQ(closed, 3);

  // With a cadence of 1 every request would show, so what holds back the next two is the language
  // and then the switch.
  facade.adConfigData->timesEventShowInterstitial = 1;
  facade.systemLanguage = "ChineseSimplified";
  request();
  // Restored so that the second request is refused because of the switch alone.
  facade.systemLanguage = "English";
  facade.adConfigData->isEnableAds = false;
  request();
  EXPECT_EQ(network.interstitialShows, 2);
  // Both refused requests still ran their callbacks, 3 + 2 = 5; without that, the replay waiting
  // behind an ad would never start.
  EXPECT_EQ(closed, 5);
}

TEST_F(AdsGlueTest, AnInterstitialOverTheBoardKeepsEveryTouchAndTheRunWaitingUntilItCloses) {
  HouseAdNetwork& house = LaunchWithHouseAds();
  ASSERT_TRUE(
      world().StepUntil([] { return AdmobManager::Instance().IsInterstitialLoaded(); }, 900));
  // The bot plays the run as soon as it can see the board.
  engine().SetService<BoardBot>(
      std::make_unique<BoardBot>(engine(), nullptr, BoardBot::Plan{}, 60));
  Tap("Ode to Joy");
  HouseAdView* ad = house.shownAd();
  ASSERT_NE(ad, nullptr);
  // Looked up anew on each call, because the game screen comes to the top only some time after the
  // tap; until then the result is null.
  auto game = [&]() -> MainGameSceneController* {
    return dynamic_cast<MainGameSceneController*>(manager().topScreen());
  };
  // The start tile has to be clickable before the taps below. Otherwise a run that does not start
  // would prove nothing about the ad.
  ASSERT_TRUE(world().StepUntil(
      [&] {
        return game() && game()->board() && game()->board()->board().StartTile().IsClickable();
      },
      900));
  KeystrideGamePlay& run = game()->board()->run();
  InGameUIController& board = game()->board()->board();
  EXPECT_TRUE(run.IsBoardCovered());
  const Vector3 start = board.StartTile().transform().localPosition;
  // Half a tile's width and height are added to aim at its middle, then the point is turned from
  // board to screen coordinates.
  const Vector2 startAt = board.BoardToScreen(
      {start.x + InGameUIController::TileWidth / 2, start.y + NoteSimple::SHORT_HEIGHT / 2, 0});
  // The camera climbs as a run plays, so its height shows whether the run has moved.
  const float cameraY = board.NoteCamera().transform().localPosition.y;
  // A touch right on the start tile and two key strokes: none of them may start the run under the
  // ad.
  input_->Tap(2, startAt);
  input_->StrokeKey(Key::Space);
  input_->StrokeKey(Key::D);
  world().StepSeconds(1);
  EXPECT_EQ(run.CurrentGameStage(), GameState::Initialized);
  EXPECT_EQ(board.NoteCamera().transform().localPosition.y, cameraY);
  EXPECT_EQ(house.shownAd(), ad);  // the taps were the ad's, and it stays

  world().StepSeconds(3);  // its close button shows
  Press(*ad->closeButton);
  EXPECT_EQ(house.shownAd(), nullptr);
  EXPECT_FALSE(run.IsBoardCovered());
  // The test sends no further input to the board. The bot starts the run once the board is
  // uncovered.
  ASSERT_TRUE(world().StepUntil([&] { return run.CurrentGameStage() == GameState::Playing; }, 60));
  world().StepSeconds(1);
  EXPECT_GT(board.NoteCamera().transform().localPosition.y, cameraY);
}

}  // namespace
}  // namespace keystride
