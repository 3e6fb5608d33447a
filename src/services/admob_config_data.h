#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/io/json_record.h"

namespace keystride {

// The ad unit identifiers of one platform build.
struct OvikAdmobAppInfo {
  std::string appId;
  std::string bannerId;
  std::string interstitialId;
  std::string rewardId;
};
KEYSTRIDE_RECORD(OvikAdmobAppInfo, appId, bannerId, interstitialId, rewardId)

// Settings of the wired ad network. The identifiers come from the first entry of the running
// platform's list: the iOS list on Apple systems, the Android list everywhere else.
struct AdmobConfigData {
  bool enableAd = false;
  std::vector<std::string> idDeviceTests;
  std::string versionAdmob;
  std::vector<std::shared_ptr<OvikAdmobAppInfo>> _androidAppInfos;
  std::vector<std::shared_ptr<OvikAdmobAppInfo>> _iosAppInfos;

  std::string GetAppId() const;
  std::string GetBannerId() const;
  std::string GetInterstitialId() const;
  std::string GetRewardId() const;

 private:
  OvikAdmobAppInfo PlatformInfo() const;
};
KEYSTRIDE_RECORD(AdmobConfigData, enableAd, idDeviceTests, versionAdmob, _androidAppInfos,
                 _iosAppInfos)

}  // namespace keystride
