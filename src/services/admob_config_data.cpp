/*
 * Picks the ad identifiers for the running platform; each getter looks the entry up afresh and
 * returns one field of it.
 */
#include "services/admob_config_data.h"

#include "platform/io/application.h"

namespace keystride {

OvikAdmobAppInfo AdmobConfigData::PlatformInfo() const {
  const std::string platform = Application::platform();
  const bool apple = platform == "iOS" || platform == "macOS";
  const auto& infos = apple ? _iosAppInfos : _androidAppInfos;
  // Only the first entry counts: if it is null, later ones are not tried and every identifier
  // comes back empty.
  if (infos.empty() || !infos.front()) return {};
  return *infos.front();
}

std::string AdmobConfigData::GetAppId() const {
  return PlatformInfo().appId;
}
std::string AdmobConfigData::GetBannerId() const {
  return PlatformInfo().bannerId;
}
std::string AdmobConfigData::GetInterstitialId() const {
  return PlatformInfo().interstitialId;
}
std::string AdmobConfigData::GetRewardId() const {
  return PlatformInfo().rewardId;
}

}  // namespace keystride
