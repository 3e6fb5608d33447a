#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/message_bus.h"
#include "core/score_item_model.h"
#include "core/user_data_model.h"
#include "platform/core/single_instance.h"

namespace keystride {

enum class ScoreType { Score = 0, Star = 1, Crown = 2 };

// The best score, stars and crowns per song, and the star and crown totals. The list is the
// profile's own, so every change is saved with the profile.
class HighScoreManager : public SingleInstance<HighScoreManager> {
 public:
  static constexpr const char* kObjectName = "HighScoreManager";
  static constexpr int MAX_STARS_PER_SONG = 3;

  void Initialize();
  // Recomputes the totals; announces UserPlayRecordChanged when they changed.
  void RefreshMetric();
  int GetHighScore(const std::string& levelName, ScoreType type) const;
  // True when the stored best rose, or the song got its first entry.
  bool UpdateHighScore(const std::string& levelName, int scoreValue, ScoreType type);
  std::vector<ScoreItemModel>& GetCurrentHighScoreList();
  int TotalStars() const { return totalStar; }
  int TotalCrowns() const { return totalCrown; }
  void OnUserPlayRecordChanged(const Message& message);

  int oldNumStar = 0;
  int oldNumCrown = 0;
  std::shared_ptr<Message> MSG_USER_PLAY_RECORD_CHANGED =
      std::make_shared<Message>(Message{MessageBusType::UserPlayRecordChanged, {}});

 private:
  const std::vector<ScoreItemModel>& List() const;
  void SetScore(ScoreItemModel& item, int value, ScoreType type);

  bool isInit = false;
  int totalStar = 0;
  int totalCrown = 0;
  // The profile whose list this is, held so the list outlives a replaced profile record.
  std::shared_ptr<UserDataModel> profile_;
  std::vector<ScoreItemModel> detached_;  // the list while no profile is loaded
  MessageBus::Handler onPlayRecordChanged_;
};

}  // namespace keystride
