/*
 * Keeps the best results per song in the loaded profile's own list and derives the star and crown
 * totals from it. A write through UpdateHighScore ends in SetScore, which stores the field and
 * recomputes both totals over the whole list. Changed totals are announced on the message bus, and
 * that same message makes this manager recompute again. Until Initialize has run, lookups give 0
 * and updates are refused.
 */
#include "core/high_score_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/profile_helper.h"
#include "platform/core/log.h"

namespace keystride {
namespace {

// The field of `type` in an entry (const or not); null for a value outside the enumeration.
template <class Item>
auto Field(Item& item, ScoreType type) -> decltype(&item.highestScore) {
  switch (type) {
    case ScoreType::Score:
      return &item.highestScore;
    case ScoreType::Star:
      return &item.highestStar;
    case ScoreType::Crown:
      return &item.highestCrown;
  }
  return nullptr;
}

int Value(const ScoreItemModel& item, ScoreType type) {
  const int* field = Field(item, type);
  return field ? *field : 0;
}

// The first entry of the song; names match exactly.
template <class List>
auto Find(List& list, const std::string& levelName) -> decltype(&list.front()) {
  // The result points into the vector, so growing the list may invalidate it; UpdateHighScore
  // appends only after the search has found nothing.
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const ScoreItemModel& item) { return item.itemName == levelName; });
  return found == list.end() ? nullptr : &*found;
}

}  // namespace

void HighScoreManager::Initialize() {
  if (!isInit) {
    // Set before the refresh below: RefreshMetric calls Initialize while this is false, and the
    // two would otherwise call each other without end.
    isInit = true;
    onPlayRecordChanged_ =
        MessageBus::Handler([this](const Message& message) { OnUserPlayRecordChanged(message); });
    MessageBus::Instance().Subscribe(MessageBusType::UserPlayRecordChanged, onPlayRecordChanged_);
  }
  RefreshMetric();
}

void HighScoreManager::RefreshMetric() {
  if (!isInit) {
    Initialize();
    return;
  }
  ProfileHelper& profile = ProfileHelper::Instance();
  if (!profile.isInit() || !profile.ListHighScore()) {
    profile_.reset();
    detached_.clear();
    Log::Warning(
        "Could not initialize high-score manager if player profile has not been initialized "
        "first");
    return;
  }
  // ListHighScore() gave a list, so the record exists and the loop below may dereference it.
  profile_ = profile.RawUserData();
  oldNumStar = totalStar;
  oldNumCrown = totalCrown;
  // Summed wide: a saved list may hold any values, and the totals must not wrap.
  int64_t stars = 0;
  int64_t crowns = 0;
  for (const ScoreItemModel& item : profile_->listHighscore) {
    // A saved 7 counts as 3 stars and a saved -2 as none. Crowns are added as they stand, so their
    // sum can be negative and is bounded at both ends below.
    stars += std::clamp(item.highestStar, 0, MAX_STARS_PER_SONG);
    crowns += item.highestCrown;
  }
  totalStar = static_cast<int>(std::min<int64_t>(stars, std::numeric_limits<int>::max()));
  totalCrown = static_cast<int>(std::clamp<int64_t>(crowns, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
  // This also ends the cycle with our own handler: its refresh starts from the new totals, finds
  // no difference and stays silent.
  if (totalStar != oldNumStar || totalCrown != oldNumCrown) {
    MessageBus::Annouce(MSG_USER_PLAY_RECORD_CHANGED);
  }
}

std::vector<ScoreItemModel>& HighScoreManager::GetCurrentHighScoreList() {
  return profile_ ? profile_->listHighscore : detached_;
}

const std::vector<ScoreItemModel>& HighScoreManager::List() const {
  return profile_ ? profile_->listHighscore : detached_;
}

int HighScoreManager::GetHighScore(const std::string& levelName, ScoreType type) const {
  if (!isInit) return 0;
  const ScoreItemModel* item = Find(List(), levelName);
  return item ? Value(*item, type) : 0;
}

bool HighScoreManager::UpdateHighScore(const std::string& levelName, int scoreValue,
                                       ScoreType type) {
  if (!isInit) return false;
  auto& list = GetCurrentHighScoreList();
  if (ScoreItemModel* found = Find(list, levelName)) {
    // An equal result is no improvement: with 2 stars stored, another 2 changes nothing and 3 is
    // written.
    if (Value(*found, type) >= scoreValue) return false;
    SetScore(*found, scoreValue, type);
    return true;
  }
  // A first result is stored whatever its value; the other two fields stay 0 until they are
  // updated themselves.
  list.push_back(ScoreItemModel{.itemName = levelName});
  SetScore(list.back(), scoreValue, type);
  return true;
}

void HighScoreManager::SetScore(ScoreItemModel& item, int value, ScoreType type) {
  if (int* field = Field(item, type)) *field = value;
  // `item` must not be used after this call: without a profile the refresh clears the detached
  // list that holds it.
  RefreshMetric();
}

void HighScoreManager::OnUserPlayRecordChanged(const Message& /*message*/) {
  RefreshMetric();
}

}  // namespace keystride
