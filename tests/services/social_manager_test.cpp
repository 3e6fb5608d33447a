/*
 * Checks which addresses SocialManager lets the system open, and that its login and share calls
 * have no outside effect. The fixture replaces the application's launcher with one that records
 * instead of launching, so no browser starts. OpenPage writes a link into the settings as JSON and
 * then opens it, so each link goes through the settings reader first.
 */
#include "services/social_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/application.h"
#include "support/test_world.h"

namespace keystride {
namespace {

class SocialManagerTest : public ::testing::Test {
 protected:
  SocialManagerTest() {
    app.SetLauncher([this](const std::vector<std::string>& argv) {
      // The address is the last argument, whatever command precedes it. Since this launcher
      // reports success each time, a false answer from the manager with nothing recorded means it
      // refused the address itself.
      opened.push_back(argv.back());
      return true;
    });
  }
  bool OpenPage(const std::string& link) {
    // The link is placed between quotes without escaping, so it must contain no quote or
    // backslash.
    EXPECT_TRUE(social.ApplySettings(R"({"linkFacebookPage": ")" + link + R"("})"));
    return social.OpenLinkFacebookPage();
  }

  testing::TestWorld world;
  Application& app = world.engine().Service<Application>();
  SocialManager& social = SocialManager::Instance();
  std::vector<std::string> opened;
};

TEST_F(SocialManagerTest, RatingOpensTheStoresWebPageOfThisGame) {
  app.SetPackageIdentifier("com.keystride.game");
  EXPECT_TRUE(social.OpenRateGame());
  EXPECT_EQ(opened, std::vector<std::string>{
                        "https://play.google.com/store/apps/details?id=com.keystride.game"});

  opened.clear();
  // The & and the space would change the store address if pasted into it, so the whole identifier
  // is refused.
  app.SetPackageIdentifier("com.x&referrer=evil page");
  EXPECT_FALSE(social.OpenRateGame());
  EXPECT_TRUE(opened.empty());
}

TEST_F(SocialManagerTest, OnlyHttpsPagesAndStoreLinksOpen) {
  struct Case {
    std::string link;
    std::string opens;  // "" for a refused link
  };
  const Case cases[] = {
      {"https://social.example/keystride", "https://social.example/keystride"},
      {"market://details?id=com.keystride.game",
       "https://play.google.com/store/apps/details?id=com.keystride.game"},
      {"http://social.example/keystride", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"https://", ""},
      {"market://search?q=piano", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    opened.clear();
    EXPECT_EQ(OpenPage(c.link), !c.opens.empty());
    EXPECT_EQ(opened, c.opens.empty() ? std::vector<std::string>{} : std::vector{c.opens});
  }
}

TEST_F(SocialManagerTest, AnEmptyPageLinkDoesNothing) {
  EXPECT_FALSE(OpenPage(""));
  EXPECT_TRUE(opened.empty());
  // New settings replace the old ones whole: this text lists no stores, so the shipped entries are
  // gone.
  EXPECT_TRUE(social.settings()._storeGameInfos.empty());
}

TEST_F(SocialManagerTest, LoginAndSharingReachNoNetworkAndRaiseNoEvent) {
  int raised = 0;
  Event<>* const events[] = {&SocialManager::OnLoginFacebookSuccessed,
                             &SocialManager::OnLoginFacebookFailed, &SocialManager::OnFetchProfile,
                             &SocialManager::OnShareFacebookComplete,
                             &SocialManager::OnShareFacebookError};
  for (Event<>* event : events) event->Subscribe([&] { ++raised; });
  // A screen that shares only after a successful login.
  SocialManager::OnLoginFacebookSuccessed.Subscribe([&] { social.ShareFacebook(120); });
  social.LoginFacebook();
  social.ShareFacebook();
  social.ShareFacebook(42);
  social.ShareFacebook(std::string("Beat my score"));
  // Gives an event that is raised late time to arrive.
  world.Step(10);
  EXPECT_FALSE(social.IsLoggedInFacebook());
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(opened.empty());
  // The events are static and the handlers refer to locals of this test, so they must not outlast
  // it.
  for (Event<>* event : events) event->Clear();
}

TEST_F(SocialManagerTest, TheShippedSettingsRead) {
  // No ApplySettings comes before this, so these are the settings the game starts with.
  EXPECT_FALSE(social.settings()._storeGameInfos.empty());
  EXPECT_FALSE(social.OpenLinkFacebookPage());  // no page is shipped
}

}  // namespace
}  // namespace keystride
