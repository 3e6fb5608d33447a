#pragma once

#include <string>

#include "platform/analytics/analytics.h"
#include "platform/core/single_instance.h"

namespace keystride {

// The one place where the game reports player behaviour: each call becomes a named event with
// its parameters, handed to the engine's analytics service. Event names and keys are part of
// the reporting contract, trailing spaces included.
class AnalyticsHelper : public SingleInstance<AnalyticsHelper> {
 public:
  static constexpr const char* kObjectName = "AnalyticsHelper";

  static constexpr const char* EVENT_OPEN_SCENE = "Open Scene";
  static constexpr const char* EVENT_START_GAME = "Start Level";
  static constexpr const char* EVENT_LEVEL_FISNIHED = "Level Finished";
  static constexpr const char* EVENT_BUY_INGAME_ITEM = "Buy Ingame Item";
  static constexpr const char* EVENT_ITEM_CLICKED = "Click";
  static constexpr const char* EVENT_DAILYREWARD_CLAIMED = "Daily reward";
  static constexpr const char* EVENT_ACHIEVEMENT_CLAIMED = "Claimed";
  static constexpr const char* EVENT_ACHIEVEMENT_UNLOCKED = "Unlocked";
  static constexpr const char* EVENT_SONG_START = "Song start";
  static constexpr const char* EVENT_REWARDED_VIDEO = "Rewarded video ";
  static constexpr const char* EVENT_ADS_FULL = "Ads full ";
  static constexpr const char* EVENT_ACHIEVEMENT_CLAIMED2 = "Achievement claimed";
  static constexpr const char* EVENT_ACHIEVEMENT_CLAIMABLE = "Achievement claimable";
  static constexpr const char* EVENT_SONG_REQUEST = "Song request";
  static constexpr const char* EVENT_GAME_OPENED = "Game opened";
  static constexpr const char* EVENT_PRACTICE = "Practice";
  static constexpr int MAX_STARS = 3;

  // No effect: the engine's service needs no start.
  void Initialize() {}
  // "Game opened" with "Start count": how many times the game has started, this start included.
  void LogGameOpened(int numStart);

  void LogOpenScene(const std::string& sceneName);
  void LogClickItem(const std::string& itemID);
  void LogLevelStarted(const std::string& levelName);
  // A practice run ended: the tempo it started at and reached, its passes and clean passes.
  void LogPractice(const std::string& songName, int startTempo, int reachedTempo, int passes,
                   int cleanPasses);
  void LogSongstart(const std::string& songName);
  // A run's star count goes past 3 with its crowns: only stars 0 to 3 are sent as "stars".
  void LogLevelFinished(const std::string& levelName, int score, int numStar, int crown);
  void LogClaimDailyReward(const std::string& index);
  void LogBuyInGameItem(const std::string& itemType, int quantity, int price);
  void LogClaimAchievement(const std::string& achievementID);
  void LogUnlockAchievement(const std::string& achievementID);
  void LogClaimedAchievement(const std::string& achievementName);
  void LogClamiableAchievement(const std::string& achievementName);
  void LogRewardedvideo(const std::string& state);
  void LogFullScreenAds(const std::string& state);
  void LogOnline(const std::string& logEvent);
  // A song request goes out only to a configured collector: without one, the journal would be
  // a second plain copy of the player's e-mail address.
  void LogSongRequest(const std::string& message, const std::string& email);

  // The parameters of the last call, also when nothing was sent.
  const AnalyticsParameters& parameters() const { return parameters_; }

  // Whether the engine's analytics service receives events.
  bool sendToEngineAnalytics = true;

 private:
  void Send(const char* eventName, AnalyticsParameters parameters);
  void Send(const std::string& eventName);

  AnalyticsParameters parameters_;
};

}  // namespace keystride
