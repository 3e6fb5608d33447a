/*
 * Turns gameplay calls into analytics events. Public methods choose an event name and parameter
 * keys, then pass them to one of two Send overloads, which look up the engine's Analytics service
 * at the time of the call. Both overloads obey the sendToEngineAnalytics switch. Only the one
 * taking parameters updates the stored copy that parameters() returns.
 */
#include "core/analytics_helper.h"

#include <algorithm>

#include "platform/analytics/analytics_journal.h"
#include "platform/io/settings.h"

namespace keystride {

void AnalyticsHelper::Send(const char* eventName, AnalyticsParameters parameters) {
  // Stored before the switch is tested, so parameters() shows this call's values even with sending
  // off. The event below must use the member, because the argument has been moved from.
  parameters_ = std::move(parameters);
  if (sendToEngineAnalytics) engine().Service<Analytics>().LogEvent({eventName, parameters_});
}

void AnalyticsHelper::Send(const std::string& eventName) {
  if (sendToEngineAnalytics) engine().Service<Analytics>().LogEvent({eventName, {}});
}

void AnalyticsHelper::LogGameOpened(int numStart) {
  Send(EVENT_GAME_OPENED, {{"Start count", static_cast<int64_t>(numStart)}});
}

void AnalyticsHelper::LogOpenScene(const std::string& sceneName) {
  Send(EVENT_OPEN_SCENE, {{"Scene name", sceneName}});
}

void AnalyticsHelper::LogClickItem(const std::string& itemID) {
  Send(EVENT_ITEM_CLICKED, {{"item", itemID}});
}

void AnalyticsHelper::LogLevelStarted(const std::string& levelName) {
  Send(EVENT_START_GAME, {{"Song name", levelName}});
}

void AnalyticsHelper::LogPractice(const std::string& songName, int startTempo, int reachedTempo,
                                  int passes, int cleanPasses) {
  Send(EVENT_PRACTICE, {{"Song name", songName},
                        {"Start tempo", static_cast<int64_t>(startTempo)},
                        {"Reached tempo", static_cast<int64_t>(reachedTempo)},
                        {"Passes", static_cast<int64_t>(passes)},
                        {"Clean passes", static_cast<int64_t>(cleanPasses)}});
}

// The key has an underscore here, unlike the "Song name" of LogLevelStarted and LogPractice.
void AnalyticsHelper::LogSongstart(const std::string& songName) {
  Send(EVENT_SONG_START, {{"Song_name", songName}});
}

void AnalyticsHelper::LogLevelFinished(const std::string& /*levelName*/, int /*score*/, int numStar,
                                       int crown) {
  // A run with 5 stars and 2 crowns reports stars 3 and crowns 2; a negative star count reports 0.
  // Crowns are not clamped, and the level name and score are not sent.
  Send(EVENT_LEVEL_FISNIHED,
       {{"stars", int64_t{std::clamp(numStar, 0, MAX_STARS)}}, {"crowns", int64_t{crown}}});
}

void AnalyticsHelper::LogClaimDailyReward(const std::string& index) {
  Send(EVENT_DAILYREWARD_CLAIMED, {{"Day", index}});
}

void AnalyticsHelper::LogBuyInGameItem(const std::string& itemType, int quantity, int price) {
  Send(EVENT_BUY_INGAME_ITEM,
       {{"Item Type", itemType}, {"Quantity", int64_t{quantity}}, {"Price", int64_t{price}}});
}

void AnalyticsHelper::LogClaimAchievement(const std::string& achievementID) {
  Send(EVENT_ACHIEVEMENT_CLAIMED, {{"achievement", achievementID}});
}

void AnalyticsHelper::LogUnlockAchievement(const std::string& achievementID) {
  Send(EVENT_ACHIEVEMENT_UNLOCKED, {{"achievement", achievementID}});
}

void AnalyticsHelper::LogClaimedAchievement(const std::string& achievementName) {
  Send(EVENT_ACHIEVEMENT_CLAIMED2, {{"Name of the achievement", achievementName}});
}

void AnalyticsHelper::LogClamiableAchievement(const std::string& achievementName) {
  Send(EVENT_ACHIEVEMENT_CLAIMABLE, {{"Name of the achievement", achievementName}});
}

void AnalyticsHelper::LogRewardedvideo(const std::string& state) {
  // The state becomes part of the event name, not a parameter: "shown" gives "Rewarded video
  // shown", the space coming from the constant.
  Send(EVENT_REWARDED_VIDEO + state);
}

void AnalyticsHelper::LogFullScreenAds(const std::string& state) {
  Send(EVENT_ADS_FULL + state);
}

// The caller's text is the whole event name, with no prefix.
void AnalyticsHelper::LogOnline(const std::string& logEvent) {
  Send(logEvent);
}

void AnalyticsHelper::LogSongRequest(const std::string& message, const std::string& email) {
  // Returning before Send also keeps the message and e-mail address out of parameters_.
  if (engine().Service<Settings>().GetString(AnalyticsJournal::COLLECTOR_URL_KEY).empty()) return;
  Send(EVENT_SONG_REQUEST, {{"message", message}, {"email", email}});
}

}  // namespace keystride
