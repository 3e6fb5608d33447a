/*
 * Holds the tunable game settings as one record that is read from JSON text. GameManager fills it
 * from the packaged table first and may replace it with a downloaded one. The initial values below
 * are what the game runs on when the packaged table is missing or unreadable.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/io/json_record.h"

namespace keystride {

// The remote game configuration: lives, diamonds, continues, rewards and advertising.
struct GameConfigModel {
  // 0 makes GameManager treat the configuration as unusable and require a download. After a
  // download it is overwritten with the version from the versions record, whatever the text said.
  int configVersion = 0;
  int maxLifeLinkedUser = 0;
  int maxLifeGuestUser = 0;
  int secondsPerLife = 0;
  int rubyForOnline = 2;
  float adsInterval = 0;
  std::vector<int> indexNativeAds;
  std::vector<std::string> nativeAdsSlot1;
  std::vector<std::string> nativeAdsSlot2;
  bool flagOnline = true;
  // Diamonds added to the profile for an earned video reward.
  int videoAdsReward = 0;
  std::vector<int> lives_exchange_values;
  std::vector<int> lives_exchange_prices;
  std::vector<bool> showFullscreenAds;
  std::vector<std::string> adsMessages;
  std::vector<std::string> adsImages;
  std::vector<std::string> adsURL;
  // Where RefreshStoreData downloads the song catalogue from, which is why that refresh needs a
  // configuration first.
  std::string storeDataURL;
  int maxDiamondPerGame = 0;
  float diamondChance = 0;
  int maxContinuePerGame = 0;
  int startingPriceToContinue = 0;
  int scoreToDropDiamond = 0;
  float speedToDropDiamond = 0;
  std::vector<int> dailyrewardLives;
  std::vector<int> dailyrewardDiamonds;
  std::vector<float> defaultSpeedTable;
  bool enableTips = false;
  std::vector<std::string> tipsKey;
  int ratingCondition = 0;
};
KEYSTRIDE_RECORD(GameConfigModel, configVersion, maxLifeLinkedUser, maxLifeGuestUser,
                 secondsPerLife, rubyForOnline, adsInterval, indexNativeAds, nativeAdsSlot1,
                 nativeAdsSlot2, flagOnline, videoAdsReward, lives_exchange_values,
                 lives_exchange_prices, showFullscreenAds, adsMessages, adsImages, adsURL,
                 storeDataURL, maxDiamondPerGame, diamondChance, maxContinuePerGame,
                 startingPriceToContinue, scoreToDropDiamond, speedToDropDiamond, dailyrewardLives,
                 dailyrewardDiamonds, defaultSpeedTable, enableTips, tipsKey, ratingCondition)

}  // namespace keystride
