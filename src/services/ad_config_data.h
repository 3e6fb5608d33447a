#pragma once

#include <memory>
#include <vector>

#include "platform/io/json_record.h"
#include "services/ad_networks.h"
#include "services/admob_config_data.h"

namespace keystride {

// The ad configuration: which networks are tried, in which order, for each ad kind, and how
// often interstitials are shown. The settings of networks that are not wired are carried as
// they come.
struct AdConfigData {
  bool isEnableAds = false;
  EAdPosition adPosition = EAdPosition::Bottom;
  std::vector<ERewardedAdNetwork> rewardAdOrder{
      static_cast<ERewardedAdNetwork>(5), ERewardedAdNetwork::AdMob, ERewardedAdNetwork::Vungle};
  std::vector<EInterstitialAdNetwork> interstitialAdsOrder{EInterstitialAdNetwork::AdMob,
                                                           static_cast<EInterstitialAdNetwork>(5)};
  std::vector<EVideoAdNetwork> videoAdsOrder{static_cast<EVideoAdNetwork>(5)};
  std::vector<EBannerAdNetwork> bannerAdsOrder{EBannerAdNetwork::AdMob,
                                               static_cast<EBannerAdNetwork>(5)};
  std::shared_ptr<AdmobConfigData> admobConfig;
  Json vungleConfig;
  Json facebookAdConfig;
  Json engineVideoAdConfig;
  int timesEventShowInterstitial = 2;
  bool isShowBannerAd = false;
};
KEYSTRIDE_RECORD(AdConfigData, isEnableAds, adPosition, rewardAdOrder, interstitialAdsOrder,
                 videoAdsOrder, bannerAdsOrder, admobConfig, vungleConfig, facebookAdConfig,
                 engineVideoAdConfig, timesEventShowInterstitial, isShowBannerAd)

}  // namespace keystride
