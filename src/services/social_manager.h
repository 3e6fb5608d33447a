#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/core/single_instance.h"
#include "services/tarvo_social_setting_info.h"

namespace keystride {

// Rating the game, the studio's page and sharing. Links open in the browser, https only: a
// store link ("market://details?id=…") becomes the store's https page first. The social-network
// login and sharing exist as operations but reach no network, so their events are never raised.
class SocialManager : public SingleInstance<SocialManager> {
 public:
  static constexpr const char* kObjectName = "SocialManager";
  // The shipped social settings.
  static constexpr const char* SETTINGS_RESOURCE = "socialsettings";
  static constexpr const char* RATE_LINK_FORMAT = "market://details?id={0}";
  static constexpr const char* STORE_LINK_PREFIX = "market://details?id=";
  static constexpr const char* STORE_PAGE_PREFIX = "https://play.google.com/store/apps/details?id=";

  static inline Event<> OnLoginFacebookSuccessed;
  static inline Event<> OnLoginFacebookFailed;
  static inline Event<> OnFetchProfile;
  static inline Event<> OnShareFacebookComplete;
  static inline Event<> OnShareFacebookError;
  static inline Event<bool> OnAuthenticateGameServices;

  // Each answers whether a page was handed to the browser.
  bool OpenRateGame();
  bool OpenLinkFacebookPage();
  bool OpenPrivacyPolicy();
  bool IsLoggedInFacebook() const { return false; }
  void LoginFacebook() {}
  void ShareFacebook();
  void ShareFacebook(int score);
  void ShareFacebook(const std::string& linkDescription);

  // Installs a settings text; false for one that does not parse, which changes nothing.
  bool ApplySettings(std::string_view text);
  // The shipped settings until others are applied.
  const TarvoSocialSettingInfo& settings();

  // The https address that opens `link`: itself when it is https, the store's web page for a
  // store link of a well-formed package identifier; "" for anything else.
  static std::string WebAddressOf(std::string_view link);

 private:
  bool Open(std::string_view link);
  // The running platform's store link of the settings; "" when none.
  std::string StoreLinkOfPlatform();

  std::shared_ptr<TarvoSocialSettingInfo> settings_;
};

}  // namespace keystride
