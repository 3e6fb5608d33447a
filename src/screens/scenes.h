#pragma once

namespace keystride {

// Every screen and popup of the game; the values are those analytics and saved data know.
enum class Scenes : int {
  ScenesManager = 0,
  ContinuePopup = 2,
  Loading = 3,
  MainGame = 4,
  HomeUI = 5,
  MainMenu = 6,
  ResultUI = 7,
  SettingUI = 8,
  SplashScreen = 9,
  AdsPopup = 10,
  AchievementListUI = 11,
  FeedbackPopup = 12,
  SongList = 13,
  MessageBoxPopup = 14,
  LeaderBoard = 15,
  LivesPopup = 16,
  DailyRewardPopUp = 18,
  ChooseLanguagePopUp = 19,
  LevelRanking = 20,
  InviteFriends = 21,
  MessageInviteFriends = 22,
  ShareFacebookPopUp = 23,
  RatePopUp = 25,
  SongUnlockedPopup = 26,
  JoinRoom = 27,
  OnlineMainGame = 28,
  ResultOnlinePopUp = 29,
  PracticeUI = 30,
  PracticeSummary = 31,
  END = 32,
};

// Which parts of the menu layer a screen shows.
enum class MainMenuState { HideAll = 0, ShowTopBar = 1, ShowBottomBar = 2, ShowAll = 3 };

}  // namespace keystride
