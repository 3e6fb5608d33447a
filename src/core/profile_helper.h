#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "core/score_item_model.h"
#include "core/user_data_model.h"
#include "platform/core/single_instance.h"

namespace keystride {

// Owner of the player profile. Everything else reads and changes the player's state through
// these properties; changes of lives and diamonds are announced on the message bus. The file
// itself is read and written by GameManager.
class ProfileHelper : public SingleInstance<ProfileHelper> {
 public:
  static constexpr const char* kObjectName = "ProfileHelper";
  static constexpr int NEW_PROFILE_LIVES_CAPACITY = 20;
  static constexpr int NEW_PROFILE_DIAMONDS = 20;
  using InitializeCallback = std::function<void(bool)>;

  // Records this device's identifier for lastsyncDevice.
  void Initialize(const InitializeCallback& OnInitializeCompleted);
  // Loads the profile file through GameManager; never reports failure.
  void InitializeUserData(const InitializeCallback& OnInitializeCompleted);
  // Installs the profile read from `json`, or a new one for an empty or unreadable text.
  // Returns whether the text gave the profile.
  bool DeserializeUserData(std::string_view json);
  UserDataModel PrepareNewUserData() const;
  std::string SerializedUserData() const;
  static std::string GetJSONString(const UserDataModel& data);
  void IncreaseDataVersion();
  // Refreshes the achievement texts, then saves through GameManager::SaveUserData.
  void SaveLocalUserData();
  void PushUserData(bool force);
  bool HasConnectedFacebook() const;

  const std::shared_ptr<UserDataModel>& RawUserData() const { return rawUserData; }
  void SetRawUserData(std::shared_ptr<UserDataModel> data);
  bool IsUserDataInitialized() const { return isUserDataInitialized; }
  bool isInit() const { return isInit_; }

  int CurrentLife() const;
  void SetCurrentLife(int value);
  int MaxLife() const;
  int CurrentDiamond() const;
  void SetCurrentDiamond(int value);
  double LastLifeCountdownUnixTimeStamp() const;
  void SetLastLifeCountdownUnixTimeStamp(double value);
  // These three use the record whatever isInit says; without one there is nothing to read.
  int64_t TimeToResumeAds() const { return rawUserData ? rawUserData->timeToResumeAds : 0; }
  void SetTimeToResumeAds(int64_t value);
  // The live list, which callers add to; null without a profile.
  std::vector<std::string>* ListBoughtSongs();
  // Some entry of the bought songs is `storeID`.
  bool IsBought(const std::string& storeID) const;
  // The live list; null without a profile.
  std::vector<ScoreItemModel>* ListHighScore();
  void SetListHighScore(std::vector<ScoreItemModel> list);
  std::string AchievementPropertiesCSV() const;
  void SetAchievementPropertiesCSV(std::string value);
  std::string AchievementUnlockedAndClaimedCSV() const;
  void SetAchievementUnlockedAndClaimedCSV(std::string value);
  // Fresh achievement dumps for the profile. While held, or when a dump is empty, the stored
  // text stays: a save must not replace progress the startup has yet to re-apply.
  void StoreAchievementTexts(std::string properties, std::string unlocked);
  void HoldAchievementTexts(bool hold) { holdAchievementTexts_ = hold; }
  bool achievementTextsHeld() const { return holdAchievementTexts_; }
  // A song's practice: the best clean whole-song tempo (0: none) and the options last chosen
  // ("": none). The best tempo only ever rises.
  int PractisedTempo(const std::string& storeID) const;
  void KeepPractisedTempo(const std::string& storeID, int tempo);
  std::string PracticeOptions(const std::string& storeID) const;
  void SetPracticeOptions(const std::string& storeID, std::string options);
  int TotalStars() const;
  int TotalCrowns() const;
  bool IsLoggedInFacebook() const { return false; }

  int oldLife = 0;
  int oldDiamond = 0;
  std::shared_ptr<Message> MSG_LIFE_CHANGED =
      std::make_shared<Message>(Message{MessageBusType::LifeChanged, {}});
  std::shared_ptr<Message> MSG_DIAMOND_CHANGED =
      std::make_shared<Message>(Message{MessageBusType::DiamondChanged, {}});

 private:
  bool Loaded() const { return isInit_ && rawUserData; }
  static bool HasProfileField(std::string_view json);
  void SaveUnlessPlaying();
  const PracticeItemModel* FindPractice(const std::string& storeID) const;
  PracticeItemModel* PracticeOf(const std::string& storeID);

  std::shared_ptr<UserDataModel> rawUserData;
  bool isInit_ = false;
  bool isUserDataInitialized = false;
  bool holdAchievementTexts_ = false;
  std::string currentDevice;
};

}  // namespace keystride
