/*
 * These tests cover opening web addresses, naming the system language and asking the engine to
 * quit. Opening is observed through a replacement launcher that records each argument list, so no
 * browser starts. The language check calls a static function on locale strings and needs no world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/application.h"
#include "support/test_world.h"

namespace keystride {
namespace {

TEST(ApplicationTest, OnlyWebAddressesOpenAndTheyGoToXdgOpenAsOneArgument) {
  testing::TestWorld world;
  Application& app = world.engine().Service<Application>();
  std::vector<std::vector<std::string>> launched;
  app.SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  // Characters a shell would act on must arrive unchanged in a single argument.
  const std::string tricky = "https://example.com/a?b=1&c=$(id);d='x'|`e`";
  EXPECT_TRUE(app.OpenURL("http://example.com"));
  EXPECT_TRUE(app.OpenURL("HTTPS://Example.com/path#top"));
  EXPECT_TRUE(app.OpenURL(tricky));
  // Refused are other schemes, addresses without a host, ones with a space or line break, a
  // leading dash and empty text. The scheme's case does not matter, as HTTPS above shows.
  for (const char* refused :
       {"market://details?id=com.keystride.game", "file:///etc/passwd", "javascript:alert(1)",
        "mailto:a@b.c", "ftp://example.com", "http://", "https:///path", "http:example.com",
        "http://exa mple.com", "http://example.com\n--version", "-http://example.com", ""}) {
    EXPECT_FALSE(app.OpenURL(refused)) << refused;
  }
  // Only the three accepted addresses reached the launcher.
  ASSERT_EQ(launched.size(), 3u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "http://example.com"}));
  EXPECT_EQ(launched[2], (std::vector<std::string>{"xdg-open", tricky}));
}

TEST(ApplicationTest, SystemLanguageComesFromTheLocale) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // Encoding and @ suffixes are ignored. Chinese depends on region or script: zh_TW and zh-Hant-HK
  // are traditional, zh_CN is simplified, and zh alone stays plain Chinese.
  const Case cases[] = {
      {"en_US.UTF-8", "English"},
      {"ja_JP.UTF-8", "Japanese"},
      {"ko_KR", "Korean"},
      {"vi_VN.UTF-8", "Vietnamese"},
      {"ru_RU.KOI8-R", "Russian"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_TW.Big5", "ChineseTraditional"},
      {"zh-Hant-HK", "ChineseTraditional"},
      {"zh", "Chinese"},
      {"de_DE@euro", "German"},
      {"C", "Unknown"},
      {"POSIX", "Unknown"},
      {"", "Unknown"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Application::LanguageOfLocale(c.locale), c.language) << c.locale;
  EXPECT_EQ(Application::platform(), "Linux");
}

TEST(ApplicationTest, QuitEndsTheRun) {
  testing::TestWorld world;
  world.engine().Service<Application>().Quit();
  EXPECT_TRUE(world.engine().quitRequested());
}

}  // namespace
}  // namespace keystride
