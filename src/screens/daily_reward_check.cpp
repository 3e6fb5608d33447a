/*
 * Compares the local calendar day with the last claim kept in the settings and opens the gift
 * popup when a gift is due. CheckDailyReward reads the settings and acts, while Decide works only
 * from the text and date it is given. The claim is not stored here: the offer travels to the popup
 * as text in the same format that Parse reads back.
 */
#include "screens/daily_reward_check.h"

#include <ctime>

#include "achievements/achievement_helper.h"
#include "core/profile_helper.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/settings.h"
#include "screens/scene_manager.h"

namespace keystride {
namespace {

using namespace std::chrono;

// A run of exactly `count` decimal digits, else nothing.
std::optional<int> Digits(std::string_view text, size_t count) {
  // Signs, spaces and a wrong length are all refused. Callers pass at most nine digits, which
  // keeps the value within an int.
  if (text.size() != count) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string TwoDigits(unsigned value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

void DailyRewardCheck::CheckDailyReward(Engine& engine) {
  Settings& settings = engine.Service<Settings>();
  const Date today = Today(engine);
  const Decision decision = Decide(settings.GetString(KEY_DAILY_REWARD), today);
  // Leaves before the achievements are reset, so a clock set back before the last claim does not
  // clear them either.
  if (decision.outcome == Outcome::ClockBack) {
    Log::Info("Hack detected. Congratulation ;). Enjoy your gift.");
    return;
  }
  // Runs before the popup opens, and also on a day whose gift is already claimed.
  ResetDailyAchievementsOnce(engine, today);
  if (decision.outcome == Outcome::Offer) {
    SceneManager::Instance().OpenPopup(Scenes::DailyRewardPopUp, decision.offer);
  }
}

void DailyRewardCheck::ResetDailyAchievementsOnce(Engine& engine, Date today) {
  Settings& settings = engine.Service<Settings>();
  const std::string date = Format(today);
  // Only equality is tested, so any other stored date, earlier or later, leads to a reset.
  if (settings.GetString(KEY_DAILY_RESET) == date) return;
  AchievementHelper::Instance().ResetAchievementsWithTag(AchievementHelper::ACHIEVEMENT_TAG_DAILY);
  // The reset counters are saved before the day is marked, so that a stop in between resets
  // them again rather than keeping yesterday's progress.
  ProfileHelper& profile = ProfileHelper::Instance();
  // The profile is saved only once its user data is initialized.
  if (profile.IsUserDataInitialized()) profile.SaveLocalUserData();
  settings.SetString(KEY_DAILY_RESET, date);
  settings.Save();
}

// A claim of day 2 made yesterday offers day 3 today. Made two days ago it offers day 0, and made
// today it offers nothing.
DailyRewardCheck::Decision DailyRewardCheck::Decide(std::string_view stored, Date today) {
  std::optional<Claim> last;
  // Empty text means no claim yet and passes without a warning. Unreadable text is logged and then
  // treated the same way.
  if (!stored.empty() && !(last = Parse(stored))) {
    Log::Warning("Unreadable daily reward \"" + std::string(stored) + "\", starting over");
  }
  if (!last) return {Outcome::Offer, Format(Claim{today, 0})};
  // Counting in sys_days gives true calendar days across the ends of months and years.
  const int diff = (sys_days(today) - sys_days(last->date)).count();
  if (diff < 0) return {Outcome::ClockBack, {}};
  if (diff == 0) return {Outcome::AlreadyClaimed, {}};
  // After the last day of the table the streak starts over: a day past it has nothing to take.
  const int next = last->day + 1 < LAST_DAY_INDEX ? last->day + 1 : 0;
  // Day 5 leads to day 6, but day 6 would lead to 7, which is not below LAST_DAY_INDEX, so it
  // leads to 0.
  return {Outcome::Offer, Format(Claim{today, diff == 1 ? next : 0})};
}

std::string DailyRewardCheck::Format(Date date) {
  return std::to_string(static_cast<int>(date.year())) + "-" +
         TwoDigits(static_cast<unsigned>(date.month())) + "-" +
         TwoDigits(static_cast<unsigned>(date.day()));
}

std::string DailyRewardCheck::Format(const Claim& claim) {
  return Format(claim.date) + "_" + std::to_string(claim.day);
}

std::optional<DailyRewardCheck::Date> DailyRewardCheck::ParseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto y = Digits(text.substr(0, 4), 4);
  const auto m = Digits(text.substr(5, 2), 2);
  const auto d = Digits(text.substr(8, 2), 2);
  if (!y || !m || !d) return std::nullopt;
  const Date date{year(*y), month(static_cast<unsigned>(*m)), day(static_cast<unsigned>(*d))};
  // Digits alone would let through a month 13 or a 30 February; ok() refuses them.
  if (!date.ok()) return std::nullopt;
  return date;
}

std::optional<DailyRewardCheck::Claim> DailyRewardCheck::Parse(std::string_view text) {
  const size_t cut = text.find('_');
  if (cut == std::string_view::npos) return std::nullopt;
  const auto date = ParseDate(text.substr(0, cut));
  // When the underscore is the last character this is an empty view, which the next check refuses.
  const std::string_view dayText = text.substr(cut + 1);
  // Nine digits reach at most 999999999, which fits an int; a tenth could overflow it.
  if (!date || dayText.empty() || dayText.size() > 9) return std::nullopt;
  const auto dayIndex = Digits(dayText, dayText.size());
  if (!dayIndex) return std::nullopt;
  return Claim{*date, *dayIndex};
}

// Converts through the device's time zone, so the day changes at local midnight and not at UTC
// midnight.
DailyRewardCheck::Date DailyRewardCheck::Today(Engine& engine) {
  const std::time_t seconds = static_cast<std::time_t>(engine.clock().UtcMillis() / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0, hence the two offsets.
  return Date{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
              day(static_cast<unsigned>(local.tm_mday))};
}

}  // namespace keystride
