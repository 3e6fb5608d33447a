/*
 * Holds the social settings as plain records that are read from JSON text. Each struct is paired
 * with a KEYSTRIDE_RECORD line listing its fields by name, so a renamed field has to change in
 * both places, and in the settings text as well.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/io/json_record.h"

namespace keystride {

// The game's page in one store: `platform` as Application::platform() names it.
struct TarvoStoreGameInfo {
  std::string platform;
  std::string storeLink;
};
KEYSTRIDE_RECORD(TarvoStoreGameInfo, platform, storeLink)

// The studio's social links and the social-network settings.
struct TarvoSocialSettingInfo {
  // Searched from the front: null entries are skipped and the first one for the running platform
  // wins, so a second entry for the same platform has no effect.
  std::vector<std::shared_ptr<TarvoStoreGameInfo>> _storeGameInfos;
  std::string emailContact;
  std::string linkWebsite;
  std::string googlePageLink;
  std::string linkTwitter;
  // Empty means not set: OpenPrivacyPolicy then answers false without opening anything.
  std::string linkPrivacyPolicy;
  bool enableFacebookSdk = false;
  std::string linkImageShareFB;
  std::string linkFacebookPage;
  std::vector<std::string> facebookPermisions;
  std::string facebookQueryFields;
  bool isGetUserInfoFacebook = false;
  bool hasInviteFriend = false;
  std::string versionGooglePlayServices;
  bool _isStartGameServicesWhenStart = false;
  bool _enableLeaderBoard = false;
  bool _enableAchievement = false;
};
KEYSTRIDE_RECORD(TarvoSocialSettingInfo, _storeGameInfos, emailContact, linkWebsite, googlePageLink,
                 linkTwitter, linkPrivacyPolicy, enableFacebookSdk, linkImageShareFB,
                 linkFacebookPage, facebookPermisions, facebookQueryFields, isGetUserInfoFacebook,
                 hasInviteFriend, versionGooglePlayServices, _isStartGameServicesWhenStart,
                 _enableLeaderBoard, _enableAchievement)

}  // namespace keystride
