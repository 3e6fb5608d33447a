/*
 * Translates between Scenes values and scene names through one table indexed by the enum's number.
 */
#include "screens/scene_names.h"

namespace keystride {

// Order is the lookup: entry 7 must be ResultUI because Scenes::ResultUI is 7. Values 1, 17 and 24
// have no enumerator, yet need their entries to keep the later ones in place.
const std::array<const char*, static_cast<int>(Scenes::END)> SceneNames::ScenesNameArray = {
    "ScenesManager",
    "EmptyScene",
    "ContinuePopup",
    "Loading",
    "MainGame",
    "HomeUI",
    "MainMenu",
    "ResultUI",
    "SettingUI",
    "SplashScreen",
    "AdsPopup",
    "AchievementListUI",
    "FeedbackPopup",
    "SongList",
    "MessageBoxPopup",
    "LeaderBoard",
    "LivesPopup",
    "Reserved17",
    "DailyRewardPopUp",
    "ChooseLanguagePopUp",
    "LevelRanking",
    "InviteFriends",
    "MessageInviteFriends",
    "ShareFacebookPopUp",
    "Reserved24",
    "RatePopUp",
    "SongUnlockedPopup",
    "JoinRoom",
    "OnlineMainGame",
    "ResultOnlinePopUp",
    "PracticeUI",
    "PracticeSummary",
};

std::string SceneNames::GetSceneName(Scenes scene) {
  const int value = static_cast<int>(scene);
  if (value < 1 || value >= static_cast<int>(Scenes::END)) return INVALID_SCENE;
  return ScenesNameArray[static_cast<size_t>(value)];
}

// Starts at 1 to mirror GetSceneName, so "ScenesManager" gives END like an unknown name.
Scenes SceneNames::FromName(const std::string& name) {
  for (int value = 1; value < static_cast<int>(Scenes::END); ++value) {
    if (name == ScenesNameArray[static_cast<size_t>(value)]) return static_cast<Scenes>(value);
  }
  return Scenes::END;
}

}  // namespace keystride
