/*
 * Holds the player's profile in memory as one shared record and gives the rest of the game access
 * to it. DeserializeUserData installs a record, read from text or newly made; getters and setters
 * then work on that record, and SaveLocalUserData adds the achievement texts before GameManager
 * writes it. Changes of lives and diamonds save and announce themselves, while the other setters
 * only touch memory and wait for a later save. Initialize should come first, since it supplies the
 * device that new and saved profiles are stamped with.
 */
#include "core/profile_helper.h"

#include <algorithm>

#include "achievements/achievement_helper.h"
#include "base/message_bus.h"
#include "core/game_manager.h"
#include "core/high_score_manager.h"
#include "platform/core/log.h"

namespace keystride {

void ProfileHelper::Initialize(const InitializeCallback& OnInitializeCompleted) {
  currentDevice = GameManager::Instance().DeviceID();
  if (OnInitializeCompleted) OnInitializeCompleted(true);
}

void ProfileHelper::InitializeUserData(const InitializeCallback& OnInitializeCompleted) {
  GameManager::Instance().LoadLocalUserData();
  isInit_ = true;
  if (OnInitializeCompleted) OnInitializeCompleted(true);
}

// Installs a record in either case; the result tells whether it came from the text. Empty text
// quietly starts a new profile, whereas text that is refused also logs an error.
bool ProfileHelper::DeserializeUserData(std::string_view json) {
  std::optional<UserDataModel> read;
  if (!json.empty()) {
    if (HasProfileField(json)) read = FromJsonText<UserDataModel>(json);
    if (!read) Log::Error("Could not de-serialize user data...");
  }
  bool fromText = read.has_value();
  SetRawUserData(
      std::make_shared<UserDataModel>(fromText ? std::move(*read) : PrepareNewUserData()));
  return fromText;
}

// A JSON object with none of the profile's fields (`{}`, another program's file) is no profile:
// read as one, it would silently start the player over.
bool ProfileHelper::HasProfileField(std::string_view json) {
  // With exceptions turned off, broken text gives a discarded value, which is not an object and so
  // takes the early return below.
  const Json parsed = Json::parse(json.begin(), json.end(), nullptr, false);
  if (!parsed.is_object()) return true;  // not for this check to judge: the reader refuses it
  // A default record written as JSON supplies the field names, so a field added to the model is
  // recognised here without a second list to maintain.
  const Json fields = UserDataModel{};
  for (const auto& field : fields.items()) {
    // One known field is enough, so a profile that lacks some fields still reaches the reader.
    if (parsed.contains(field.key())) return true;
  }
  return false;
}

UserDataModel ProfileHelper::PrepareNewUserData() const {
  UserDataModel data;
  // Runs before the new record is installed: MaxLife gives NEW_PROFILE_LIVES_CAPACITY when no
  // profile is loaded, otherwise the capacity of the profile being replaced.
  data.life = MaxLife();
  data.diamond = NEW_PROFILE_DIAMONDS;
  data.lastsyncDevice = currentDevice;
  return data;
}

std::string ProfileHelper::SerializedUserData() const {
  return rawUserData ? GetJSONString(*rawUserData) : std::string();
}

std::string ProfileHelper::GetJSONString(const UserDataModel& data) {
  return ToJsonText(data);
}

// Changes the record in memory only; the new version number reaches storage with the next save.
void ProfileHelper::IncreaseDataVersion() {
  if (!rawUserData) return;
  rawUserData->lastsyncDevice = currentDevice;
  rawUserData->dataVersion += 1;
}

void ProfileHelper::SaveLocalUserData() {
  if (!rawUserData) return;
  rawUserData->lastsyncDevice = currentDevice;
  AchievementHelper& achievements = AchievementHelper::Instance();
  // The achievement state lives in AchievementHelper, so its texts are copied into the record
  // before the write; otherwise the saved profile would carry older progress.
  StoreAchievementTexts(achievements.DumpCurrentProperties(),
                        achievements.DumpUnlockedAndClaimedAchievements());
  GameManager::Instance().SaveUserData(false);
}

void ProfileHelper::PushUserData(bool /*force*/) {
  if (!rawUserData) {
    Log::Warning("Trying to push null data. No-go.");
    return;
  }
  // A push amounts to a local save.
  SaveLocalUserData();
}

bool ProfileHelper::HasConnectedFacebook() const {
  return rawUserData && rawUserData->isLoggedInFacebook;
}

// Replaces the whole record. Pointers obtained earlier from ListBoughtSongs, ListHighScore or
// PracticeOf still point into the previous one and last only while something else shares it.
void ProfileHelper::SetRawUserData(std::shared_ptr<UserDataModel> data) {
  rawUserData = std::move(data);
  if (rawUserData) isUserDataInitialized = true;
}

int ProfileHelper::CurrentLife() const {
  return Loaded() ? rawUserData->life : 0;
}

// Stores the value as given; LivesManager::IncreaseLife does the clamping before it gets here.
void ProfileHelper::SetCurrentLife(int value) {
  if (!Loaded()) return;
  oldLife = rawUserData->life;
  rawUserData->life = value;
  // An unchanged count neither saves nor announces. Otherwise the message goes out after the new
  // value is stored, because LivesManager answers it by reading CurrentLife to start or stop its
  // countdown.
  if (oldLife == value) return;
  SaveUnlessPlaying();
  MessageBus::Annouce(MSG_LIFE_CHANGED);
}

int ProfileHelper::MaxLife() const {
  if (!Loaded()) return NEW_PROFILE_LIVES_CAPACITY;
  const auto& configs = GameManager::Instance().GameConfigs();
  // Stands in until a configuration is there, and must outlive the reference below that may bind
  // to it.
  GameConfigModel defaults;
  const GameConfigModel& config = configs ? *configs : defaults;
  return rawUserData->isLoggedInFacebook ? config.maxLifeLinkedUser : config.maxLifeGuestUser;
}

int ProfileHelper::CurrentDiamond() const {
  return Loaded() ? rawUserData->diamond : 0;
}

// Follows the same steps as SetCurrentLife: remember the old value, store, and save and announce
// only on a real change.
void ProfileHelper::SetCurrentDiamond(int value) {
  if (!Loaded()) return;
  oldDiamond = rawUserData->diamond;
  rawUserData->diamond = value;
  if (oldDiamond == value) return;
  SaveUnlessPlaying();
  MessageBus::Annouce(MSG_DIAMOND_CHANGED);
}

// A change during a run is written by the result screen's save (or a pause), not on every tile.
void ProfileHelper::SaveUnlessPlaying() {
  const SceneHost* scenes = GameManager::Instance().sceneHost();
  // Without a scene host no run can be in progress, so the change is saved at once.
  if (!scenes || !scenes->IsCurrentSceneMainGame()) SaveLocalUserData();
}

double ProfileHelper::LastLifeCountdownUnixTimeStamp() const {
  return Loaded() ? rawUserData->timeStartCountdown : 0;
}

// Does not save by itself; the recharge start is written with the next save of the profile.
void ProfileHelper::SetLastLifeCountdownUnixTimeStamp(double value) {
  if (Loaded() && rawUserData->timeStartCountdown != value) rawUserData->timeStartCountdown = value;
}

void ProfileHelper::SetTimeToResumeAds(int64_t value) {
  if (rawUserData) rawUserData->timeToResumeAds = value;
}

// Hands out the record's own list, so edits through the pointer change the profile directly but
// are not saved here. Null when there is no profile.
std::vector<std::string>* ProfileHelper::ListBoughtSongs() {
  return rawUserData ? &rawUserData->listBoughtSongs : nullptr;
}

bool ProfileHelper::IsBought(const std::string& storeID) const {
  if (!rawUserData) return false;
  const auto& bought = rawUserData->listBoughtSongs;
  return std::find(bought.begin(), bought.end(), storeID) != bought.end();
}

std::vector<ScoreItemModel>* ProfileHelper::ListHighScore() {
  return Loaded() ? &rawUserData->listHighscore : nullptr;
}

void ProfileHelper::SetListHighScore(std::vector<ScoreItemModel> list) {
  if (Loaded()) rawUserData->listHighscore = std::move(list);
}

const PracticeItemModel* ProfileHelper::FindPractice(const std::string& storeID) const {
  if (!Loaded()) return nullptr;
  for (const PracticeItemModel& item : rawUserData->listPractice) {
    if (item.itemName == storeID) return &item;
  }
  return nullptr;
}

// Finds the song's entry or adds one, so a null result means no loaded profile or an empty
// storeID. The pointer is good only until another song is added, since push_back may move the
// list.
PracticeItemModel* ProfileHelper::PracticeOf(const std::string& storeID) {
  if (!Loaded() || storeID.empty()) return nullptr;
  std::vector<PracticeItemModel>& list = rawUserData->listPractice;
  for (PracticeItemModel& item : list) {
    if (item.itemName == storeID) return &item;
  }
  list.push_back({storeID, 0, ""});
  return &list.back();
}

int ProfileHelper::PractisedTempo(const std::string& storeID) const {
  const PracticeItemModel* item = FindPractice(storeID);
  return item ? item->bestTempo : 0;
}

void ProfileHelper::KeepPractisedTempo(const std::string& storeID, int tempo) {
  // The best tempo only rises: with 90 stored, 85 is dropped and 95 replaces it. A song without an
  // entry counts as 0, so a tempo of 0 never creates one.
  if (tempo <= PractisedTempo(storeID)) return;
  if (PracticeItemModel* item = PracticeOf(storeID)) item->bestTempo = tempo;
}

std::string ProfileHelper::PracticeOptions(const std::string& storeID) const {
  const PracticeItemModel* item = FindPractice(storeID);
  return item ? item->options : std::string();
}

void ProfileHelper::SetPracticeOptions(const std::string& storeID, std::string options) {
  // May create the entry before any clean run; its best tempo then stays 0.
  if (PracticeItemModel* item = PracticeOf(storeID)) item->options = std::move(options);
}

std::string ProfileHelper::AchievementPropertiesCSV() const {
  return Loaded() ? rawUserData->achievementPropertiesValueCSV : std::string();
}

void ProfileHelper::SetAchievementPropertiesCSV(std::string value) {
  if (Loaded()) rawUserData->achievementPropertiesValueCSV = std::move(value);
}

std::string ProfileHelper::AchievementUnlockedAndClaimedCSV() const {
  return Loaded() ? rawUserData->achievementUnlockedAndClaimedCSV : std::string();
}

void ProfileHelper::SetAchievementUnlockedAndClaimedCSV(std::string value) {
  if (Loaded()) rawUserData->achievementUnlockedAndClaimedCSV = std::move(value);
}

void ProfileHelper::StoreAchievementTexts(std::string properties, std::string unlocked) {
  // While holdAchievementTexts_ is set, saves leave the stored texts as they are.
  if (!rawUserData || holdAchievementTexts_) return;
  // An empty dump keeps the stored text, so a save cannot wipe progress with nothing.
  // SetAchievementPropertiesCSV, in contrast, stores an empty value too.
  if (!properties.empty()) rawUserData->achievementPropertiesValueCSV = std::move(properties);
  if (!unlocked.empty()) rawUserData->achievementUnlockedAndClaimedCSV = std::move(unlocked);
}

// The totals are kept by HighScoreManager, not in the record, and are as recent as its last
// recomputation.
int ProfileHelper::TotalStars() const {
  return HighScoreManager::Instance().TotalStars();
}
int ProfileHelper::TotalCrowns() const {
  return HighScoreManager::Instance().TotalCrowns();
}

}  // namespace keystride
