#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace keystride {

class Engine;

// Decides, once per day on the home screen, whether today's gift is offered: the day after the
// last claim offers the next day of the streak (after the last, day 0 again), a missed day
// restarts it at day 0, and a device clock set back before the last claim offers nothing. The claim
// is kept in the settings as "YYYY-MM-DD_N" (the local date of the offer and its day). The daily
// achievements are reset on the first check of each calendar day.
class DailyRewardCheck {
 public:
  using Date = std::chrono::year_month_day;

  static constexpr const char* KEY_DAILY_REWARD = "DailyReward";
  // The local date of the last reset of the daily achievements.
  static constexpr const char* KEY_DAILY_RESET = "DailyAchievementsReset";
  // The days of the streak, 0 to LAST_DAY_INDEX - 1; the one after the last starts over at 0.
  static constexpr int LAST_DAY_INDEX = 7;

  struct Claim {
    Date date;
    int day = 0;
  };

  enum class Outcome { Offer, AlreadyClaimed, ClockBack };
  struct Decision {
    Outcome outcome = Outcome::Offer;
    std::string offer;  // the popup's data when offered
  };

  // Runs the check: resets the daily achievements once a day and opens the popup with the offer.
  static void CheckDailyReward(Engine& engine);
  // The decision for `today` after the stored text; a text that does not parse counts as absent.
  static Decision Decide(std::string_view stored, Date today);

  static std::string Format(Date date);
  static std::string Format(const Claim& claim);
  // "YYYY-MM-DD_N" with a real date and N ≥ 0, else nothing.
  static std::optional<Claim> Parse(std::string_view text);
  static std::optional<Date> ParseDate(std::string_view text);
  // The local calendar date of the engine's wall clock.
  static Date Today(Engine& engine);

 private:
  static void ResetDailyAchievementsOnce(Engine& engine, Date today);
};

}  // namespace keystride
