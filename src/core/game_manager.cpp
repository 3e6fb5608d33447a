/*
 * Loads the game's records and tables from the writable folder or the packaged resources, holds
 * them for the rest of the game, and saves them on bus messages and application pauses. Awake
 * builds the file paths, so it has to come before local loads and saves. Remote data forms a
 * chain: the versions record gives the wanted configuration and catalogue versions, and the
 * configuration gives the address RefreshStoreData downloads from. Each remote refresh fills in a
 * Refresh record, which RunRefresh and FinishRefresh carry out. The first write that fails in
 * SaveText is kept for TakeSaveError.
 */
#include "core/game_manager.h"

#include <filesystem>
#include <system_error>

#include "achievements/achievement_helper.h"
#include "base/epoch_time_extensions.h"
#include "base/file_utilities.h"
#include "base/time_helper.h"
#include "core/game_achievement_host.h"
#include "core/profile_helper.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/io/csv_reader.h"
#include "platform/io/json_record.h"
#include "platform/io/localization.h"
#include "platform/io/settings.h"
#include "platform/io/storage.h"
#include "platform/net/network.h"
#include "platform/net/web_request.h"
#include "platform/render/camera.h"
#include "platform/render/font_library.h"
#include "song/asset_downloader.h"

namespace keystride {
namespace {

// 32 hexadecimal digits from the engine's random source.
std::string NewDeviceID(Random& random) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += kDigits[random.Range(0, 16)];
  return id;
}

// The record of a packaged JSON table; a record of defaults when the table is missing or is
// not one.
template <class T>
std::shared_ptr<T> PackagedRecord(const Storage& storage, std::string_view name) {
  // The size limit applies to the read itself, so an oversized table is not handed to the parser.
  auto text = storage.ReadResourceText(name, kMaxConfigFileBytes);
  std::optional<T> read;
  if (text) read = FileUtilities::DeserializeObjectFromText<T>(*text);
  return std::make_shared<T>(read.value_or(T{}));
}

// Replaces `slot` with the record a downloaded text holds; false when it holds none.
template <class T>
bool ReadDownloaded(std::string_view body, std::shared_ptr<T>& slot) {
  // The slot changes only after the text has parsed, so a bad download leaves the held record in
  // use. Success installs a new object instead of editing the old one, so code still holding the
  // old pointer keeps an unchanged record.
  auto read = FileUtilities::DeserializeObjectFromText<T>(body);
  if (!read) return false;
  slot = std::make_shared<T>(std::move(*read));
  return true;
}

}  // namespace

// Fills in the paths that the load and save methods use. The catalogue keeps its own path, so it
// is told here and not in the constructor.
void GameManager::Awake() {
  catalogue_.SetSavePath(FileUtilities::GetWritablePath(STORE_DATA_FILE));
  gameConfigPath = FileUtilities::GetWritablePath(GAME_CONFIG_FILE);
  gameVersionPath = FileUtilities::GetWritablePath(GAME_VERSION_DATA_FILE);
  gameStatePath = FileUtilities::GetWritablePath(GAME_STATE_DATA_FILE);
  userDataPath = FileUtilities::GetWritablePath(USER_DATA_FILE);
  achievementPropertyPath = FileUtilities::GetWritablePath(ACHIEVEMENT_PROPERTY_DATA_FILE);
  achievementPath = FileUtilities::GetWritablePath(ACHIEVEMENT_DATA_FILE);
  achievementPropertyDumpPath = FileUtilities::GetWritablePath(ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE);
  achievementDumpPath = FileUtilities::GetWritablePath(ACHIEVEMENT_DATA_DUMP_FILE);
}

// The catalogue gets a function and not a version number, so it sees the versions record as it is
// at the time of the call, including one refreshed after construction.
GameManager::GameManager()
    : catalogue_([this] { return Versions(); },
                 [this](std::string_view message) { Print(message); }) {}

Task GameManager::DownloadStoreData() {
  // Without a content server the address stays empty; adding the path anyway would give an address
  // with no host.
  return catalogue_.Download(engine(), contentURL_.empty() ? "" : contentURL_ + STORE_DATA_PATH,
                             DOWNLOAD_TIMEOUT);
}

void GameManager::LoadStoreDataFromLocal() {
  catalogue_.LoadFromLocal(engine().Service<Storage>());
}

void GameManager::SaveStoreData() {
  catalogue_.Save();
}

bool GameManager::ParseStoreData(std::string_view csv, StoreDataModel& storeData,
                                 std::string* reason) {
  return Catalogue::ParseStoreData(csv, storeData, reason);
}

void GameManager::Print(std::string_view message) const {
  // printDebug silences only messages sent through here. Direct Log calls, such as the warnings
  // and the catalogue refresh's outcome texts, still appear.
  if (printDebug) Log::Info(message);
}

void GameManager::Initialize() {
  // Stands before the subscription check, so calling Initialize again also treats the cameras of
  // scenes loaded since the last call.
  for (const auto& scene : engine().scenes()) {
    GameObject* object = scene->Find(SOLID_CAMERA);
    Camera* camera = object ? object->GetComponent<Camera>() : nullptr;
    if (camera) camera->clearFlags = CameraClear::Nothing;
  }
  // Handlers and the achievement host are set up once, however often Initialize runs.
  if (subscribed_) return;
  subscribed_ = true;
  MessageBus& bus = MessageBus::Instance();
  auto subscribe = [&](MessageBusType type, MessageBus::Handler& slot,
                       void (GameManager::*handler)(const Message&)) {
    // The handler is stored in a member before it is subscribed, so the object passed to the bus
    // outlives this call. It captures this, so the manager must outlive the subscription.
    slot =
        MessageBus::Handler([this, handler](const Message& message) { (this->*handler)(message); });
    bus.Subscribe(type, slot);
  };
  subscribe(MessageBusType::UserDataChanged, onUserDataChanged_, &GameManager::OnUserDataChanged);
  subscribe(MessageBusType::UserDataConflictSolved, onUserDataConflictSolved_,
            &GameManager::OnUserDataConflictSolved);
  subscribe(MessageBusType::GameDataChanged, onGameDataChanged_, &GameManager::OnGameDataChanged);
  subscribe(MessageBusType::RewardVideoDiamond, onVideoReward_, &GameManager::OnVideoRewardEvent);
  AchievementHelper::Instance().SetHost(std::make_unique<GameAchievementHost>());
}

void GameManager::LoadLocalGameData() {
  auto read =
      FileUtilities::DeserializeObjectFromFile<GameDataModel>(gameStatePath, ENCRYPTION_KEY, true);
  if (!read) Print("No local game data found, creating new one...");
  gameData = std::make_shared<GameDataModel>(read.value_or(GameDataModel{}));
  // The count stops at 2147483647, because adding one more would overflow a signed int, which is
  // undefined behaviour.
  if (gameData->numStart < std::numeric_limits<int32_t>::max()) gameData->numStart += 1;
}

void GameManager::SaveGameData() {
  // Does nothing until LoadLocalGameData has made a record, so an early message cannot write an
  // empty one.
  if (gameData) SaveText(ToJsonText(*gameData), gameStatePath);
}

void GameManager::LoadLocalGameVersions() {
  // The result is a record even when the packaged table is missing, so RefreshGameVersionsData
  // afterwards treats its download as optional and an offline start does not end in an error.
  versionsData = PackagedRecord<GameVersionModel>(engine().Service<Storage>(), "version");
}

void GameManager::LoadGameConfigDataFromLocal() {
  configs = PackagedRecord<GameConfigModel>(engine().Service<Storage>(), "config");
}

void GameManager::RefreshLocalizationData(const CompleteCallback& onComplete,
                                          const ErrorCallback& /*onError*/) {
  // A missing table leaves the optional empty. The caller is still told the step is complete, so
  // startup code must check LocalizationData() and not wait for an error.
  localizationData =
      engine().Service<Storage>().ReadResource("Localization", CSVReader::kMaxTableBytes);
  if (!localizationData) Log::Warning("Could not load localization data");
  if (onComplete) onComplete();
}

// Must run before RefreshAchievementData, which decides between saved and packaged tables by these
// two texts. A file that is missing or cannot be read becomes an empty text, which counts as not
// saved.
void GameManager::LoadLocalAchievementData() {
  rawPropertiesData_ =
      FileUtilities::LoadFileWithPassword(achievementPropertyPath, ENCRYPTION_KEY, true)
          .value_or("");
  rawAchievementData_ =
      FileUtilities::LoadFileWithPassword(achievementPath, ENCRYPTION_KEY, true).value_or("");
  LoadLocalAchievementValue();
}

void GameManager::LoadLocalAchievementValue() {
  rawPropertyDump_ =
      FileUtilities::LoadFileWithPassword(achievementPropertyDumpPath, ENCRYPTION_KEY, true)
          .value_or("");
  rawAchievementDump_ =
      FileUtilities::LoadFileWithPassword(achievementDumpPath, ENCRYPTION_KEY, true).value_or("");
}

void GameManager::RefreshAchievementData(const CompleteCallback& onComplete,
                                         const ErrorCallback& /*onError*/) {
  AchievementHelper& achievements = AchievementHelper::Instance();
  // The two tables are used as a pair: if either is empty, both come from the package.
  const bool saved = !rawAchievementData_.empty() && !rawPropertiesData_.empty();
  // The engine is tried with the saved tables only when both exist. If it rejects them, the same
  // branch loads the packaged ones.
  if (!saved || !achievements.InitializeWithCSV(rawPropertiesData_, rawAchievementData_)) {
    const Storage& storage = engine().Service<Storage>();
    auto properties =
        storage.ReadResourceText("Configs/achievementProperties", CSVReader::kMaxTableBytes);
    auto table = storage.ReadResourceText("Configs/achievement", CSVReader::kMaxTableBytes);
    if (!properties || !table) {
      Log::Warning("Can't read achievement data from resource =.=");
    } else {
      achievements.InitializeWithCSV(*properties, *table);
      if (saved) {
        // Damaged copies are neither used nor written back; the next download replaces them.
        Log::Warning("The saved achievement tables do not read; using the packaged ones");
        rawPropertiesData_.clear();
        rawAchievementData_.clear();
      }
      SaveAchievementData();
    }
  }
  // Completion is reported even when the packaged tables could not be read; that case shows only
  // as a warning in the log.
  if (onComplete) onComplete();
}

void GameManager::SaveText(const std::string& text, const std::string& path) {
  std::string error;
  if (FileUtilities::SaveFileWithPassword(text, path, ENCRYPTION_KEY, true, &error)) return;
  // Only the first failure is kept, since later ones often follow from it. If no reason was given,
  // the path is named, so the stored text is not empty and TakeSaveError can recognise it.
  if (saveError_.empty()) saveError_ = error.empty() ? "cannot write " + path : error;
}

std::optional<std::string> GameManager::TakeSaveError() {
  if (saveError_.empty() || saveErrorTaken_) return std::nullopt;
  // The flag, not clearing the text, is what limits the report to once. The text stays set, so
  // SaveText does not record a second failure either.
  saveErrorTaken_ = true;
  return saveError_;
}

void GameManager::SaveAchievementData() {
  // An empty text means the table was not loaded, and writing it would replace a file with
  // nothing.
  if (!rawPropertiesData_.empty()) SaveText(rawPropertiesData_, achievementPropertyPath);
  if (!rawAchievementData_.empty()) SaveText(rawAchievementData_, achievementPath);
}

void GameManager::SaveAchievementValue() {
  AchievementHelper& achievements = AchievementHelper::Instance();
  ProfileHelper& profile = ProfileHelper::Instance();
  rawPropertyDump_ = achievements.DumpCurrentProperties();
  rawAchievementDump_ = achievements.DumpUnlockedAndClaimedAchievements();
  // The profile is handed both texts even if one is empty, while the files below keep their
  // earlier content in that case.
  profile.StoreAchievementTexts(rawPropertyDump_, rawAchievementDump_);
  if (!rawPropertyDump_.empty()) SaveText(rawPropertyDump_, achievementPropertyDumpPath);
  if (!rawAchievementDump_.empty()) SaveText(rawAchievementDump_, achievementDumpPath);
}

void GameManager::LoadLocalUserData() {
  std::error_code ec;
  const auto status = std::filesystem::status(userDataPath, ec);
  if (!std::filesystem::exists(status)) {
    // With no file there is nothing to keep aside, so the result is ignored.
    ProfileHelper::Instance().DeserializeUserData("");
    return;
  }
  // Whatever stands at the profile's name and gives no profile (an empty file, a folder, another
  // program's JSON) is kept aside, so that the new profile's save cannot destroy it. A folder or
  // a pipe is not read at all.
  std::optional<std::string> text;
  if (std::filesystem::is_regular_file(status)) {
    text = FileUtilities::LoadFileWithPassword(userDataPath, ENCRYPTION_KEY, true);
  } else {
    Log::Warning("The profile " + userDataPath + " is not a file");
  }
  // A path that was not read is passed on as empty text, just like an empty file. Moving the file
  // aside has to happen before the next SaveUserData, which writes to the same path.
  if (!ProfileHelper::Instance().DeserializeUserData(text.value_or(""))) KeepUnreadableUserData();
}

void GameManager::KeepUnreadableUserData() {
  namespace fs = std::filesystem;
  // The copy stays beside the profile, with the time in seconds in its name, so copies from
  // different sessions do not collide.
  std::string base = userDataPath + ".unreadable-" +
                     std::to_string(EpochTimeExtensions::ToEpochTime(TimeHelper::UtcNow()));
  std::string kept = base;
  std::error_code ec;
  // Looks for a free name, because a rename may replace an existing file. If the name ending in
  // "-1000" is taken, the next tried are "-1000-2" and "-1000-3".
  for (int n = 2; fs::exists(kept, ec); ++n) kept = base + "-" + std::to_string(n);
  fs::rename(userDataPath, kept, ec);
  if (ec) {
    Log::Error("Could not keep the unreadable profile " + userDataPath + ": " + ec.message());
    return;
  }
  Log::Warning("The unreadable profile was kept as " + kept);
}

void GameManager::SaveUserData(bool /*alsoSaveToParse*/) {
  ProfileHelper& profile = ProfileHelper::Instance();
  // Before a profile is loaded there is nothing to write, and saving could overwrite the player's
  // file.
  if (!profile.RawUserData()) return;
  // Raised before the text is made, so the file carries the new version.
  profile.IncreaseDataVersion();
  SaveText(profile.SerializedUserData(), userDataPath);
}

void GameManager::OnApplicationPause(bool /*paused*/) {
  // Both pausing and resuming save.
  ProfileHelper& profile = ProfileHelper::Instance();
  // A pause can arrive during startup, before the profile is loaded.
  if (!profile.IsUserDataInitialized()) return;
  SaveUserData(false);
  // Pushed after the local save, so what is pushed already has the raised data version.
  profile.PushUserData(false);
}

void GameManager::StoreLastPlayLevel() {
  if (!sessionData) return;
  // The run record's last level is set even if there is no game-state record or the level has no
  // song; only the stored song ID depends on those.
  sessionData->lastLevel = sessionData->currentLevel;
  const auto& level = sessionData->currentLevel;
  if (gameData && level && level->songData) gameData->lastPlaySongID = level->songData->storeID;
  // The save itself is left to OnGameDataChanged, which receives this message.
  MessageBus::Annouce(msgGameDataChanged);
}

const std::shared_ptr<Font>& GameManager::referenceFontAtlas() const {
  return engine().Service<FontLibrary>().referenceFont();
}

void GameManager::SetupGameFont(std::string_view language) {
  fonts_.SetupGameFont(engine().Service<FontLibrary>(), engine().Service<Localization>(), language);
}

const std::string& GameManager::DeviceID() {
  // The flag spares the settings store after the first call, so later calls return the same
  // member.
  if (deviceIDFetched) return deviceID;
  Settings& settings = engine().Service<Settings>();
  deviceID = settings.GetString(DEVICE_ID_KEY);
  if (deviceID.empty()) {
    // An empty setting means no ID was made yet. The new one is saved at once, so that a crash
    // later in the session does not lead to a different ID at the next start.
    deviceID = NewDeviceID(engine().random());
    settings.SetString(DEVICE_ID_KEY, deviceID);
    settings.Save();
  }
  deviceIDFetched = true;
  return deviceID;
}

void GameManager::SetContentURL(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  // Trailing slashes are gone by now, so joining adds exactly one: "host/data//" becomes
  // "host/data", and the configuration address "host/data/config.json". The downloader gets the
  // same trimmed base.
  contentURL_ = std::move(url);
  AssetDownloader::Instance().SetContentURL(contentURL_);
  configURL = contentURL_ + "/config.json";
  gameVersionURL = contentURL_ + "/version.json";
}

void GameManager::OnUserDataChanged(const Message& /*message*/) {
  SaveUserData(false);
}

void GameManager::OnUserDataConflictSolved(const Message& /*message*/) {
  ProfileHelper& profile = ProfileHelper::Instance();
  // Both texts are needed to restore the engine. If either is empty, the current achievements and
  // dumps stay as they are.
  std::string properties = profile.AchievementPropertiesCSV();
  std::string unlocked = profile.AchievementUnlockedAndClaimedCSV();
  if (properties.empty() || unlocked.empty()) {
    Log::Warning(
        "Achievement data is null or empty when trying to solve user data conflict. Skipping...");
    return;
  }
  // The dumps are replaced first, and the engine is then restored from the members, so both hold
  // the same state.
  rawPropertyDump_ = std::move(properties);
  rawAchievementDump_ = std::move(unlocked);
  AchievementHelper::Instance().RestoreAchievementDataFromDump(rawPropertyDump_,
                                                               rawAchievementDump_);
}

void GameManager::OnGameDataChanged(const Message& /*message*/) {
  SaveGameData();
}

void GameManager::OnVideoRewardEvent(const Message& message) {
  // The pointer form of any_cast gives null for an empty message or one holding another type,
  // where the reference form would throw.
  const bool* earned = std::any_cast<bool>(&message.data);
  if (!earned) {
    Log::Warning("Null data in video reward event, skip processing");
    return;
  }
  // Comes before the check of the result, so the loading display also goes away after a video that
  // earned nothing.
  if (sceneHost_) sceneHost_->SetLoadingVisible(false);
  Log::Info(std::string("Video reward view: ") + (*earned ? "true" : "false"));
  if (!*earned) return;
  // Without a configuration the reward is 0. With a videoAdsReward of 20, a player holding 100
  // diamonds ends with 120.
  int reward = configs ? configs->videoAdsReward : 0;
  Log::Info("============Video reward value: " + std::to_string(reward));
  ProfileHelper& profile = ProfileHelper::Instance();
  profile.SetCurrentDiamond(profile.CurrentDiamond() + reward);
}

// Returns a copy, so callers can compare versions without a null check; with no record loaded they
// see the defaults.
GameVersionModel GameManager::Versions() const {
  return versionsData ? *versionsData : GameVersionModel{};
}

bool GameManager::IsNetworkReachable() {
  return engine().Service<Network>().IsReachable();
}

// One version-driven refresh: what decides it, where it downloads from, how the answer is
// installed, and the texts of each outcome.
struct GameManager::Refresh {
  // Decides how a failure ends: with no usable copy it goes to onError, otherwise the held copy
  // stays and complete(false) runs. The refresh methods fill these members by name, and C++
  // requires that to follow the order of declaration here.
  bool required = false;  // no usable copy is held
  bool upToDate = false;  // the held copy has the wanted version
  const char* upToDateText = "";
  const char* offlineError = "";
  const char* offlineText = "";
  std::string url;
  // When empty, the file is downloaded without the cache.
  std::optional<int32_t> cacheVersion =
      std::nullopt;  // through the downloaded-file cache under this version
  const char* downloadError = "";
  const char* downloadFallbackText = "";
  const char* successText = "";
  const char* unparsedText = "";
  const char* parseError = "";
  const char* parseFallbackText = "";
  bool logOutcome = false;  // the outcome texts go to the log, not the print utility
  // Puts the downloaded text to use; false means it did not parse and the held data should be
  // unchanged.
  std::function<bool(const std::string& body)> install;
  // Called without a null check, so it must be set. The argument tells whether new data was
  // installed.
  std::function<void(bool changed)> complete;
  ErrorCallback onError;

  void Report(const GameManager& owner, const char* text) const {
    if (logOutcome) {
      Log::Info(text);
    } else {
      owner.Print(text);
    }
  }
  void Fail(const std::string& error) const {
    if (onError) onError(error);
  }
};

// Runs a refresh in three steps: skip it if the held copy is current, settle for the held copy or
// fail when offline, otherwise download. For example, holding version 3 when 4 is wanted leads to
// a download, while holding 4 ends at once with complete(false).
void GameManager::RunRefresh(std::shared_ptr<Refresh> refresh) {
  // A required refresh goes on even if the versions match, because the held copy is not usable.
  if (!refresh->required && refresh->upToDate) {
    Print(refresh->upToDateText);
    refresh->complete(false);
    return;
  }
  if (!IsNetworkReachable()) {
    if (refresh->required) {
      refresh->Fail(refresh->offlineError);
    } else {
      refresh->complete(false);
      Print(refresh->offlineText);
    }
    return;
  }
  // Both callbacks hold the shared pointer, which keeps the record alive until the download ends,
  // after this method has returned.
  auto failed = [this, refresh](const std::string& error) {
    if (refresh->required) {
      refresh->Fail(std::string(refresh->downloadError) + "\n " + error);
      return;
    }
    refresh->Report(*this, refresh->downloadFallbackText);
    refresh->complete(false);
  };
  auto finished = [this, refresh](const WebRequest& response) {
    FinishRefresh(*refresh, response);
  };
  AssetDownloader& downloader = AssetDownloader::Instance();
  if (refresh->cacheVersion) {
    downloader.DownloadAndCacheAsset(DownloadKind::Record, refresh->url, *refresh->cacheVersion, {},
                                     failed, finished, true, DOWNLOAD_TIMEOUT);
  } else {
    downloader.DownloadAsset(DownloadKind::Record, refresh->url, {}, failed, finished,
                             DOWNLOAD_TIMEOUT);
  }
}

// The success text speaks of the download alone and is reported before parsing, so an unparsed
// text may follow it in the log. Installing decides the outcome.
void GameManager::FinishRefresh(const Refresh& refresh, const WebRequest& response) {
  refresh.Report(*this, refresh.successText);
  if (refresh.install(response.text())) {
    refresh.complete(true);
    return;
  }
  refresh.Report(*this, refresh.unparsedText);
  // A kept copy that does not read is never used again at this version.
  if (refresh.cacheVersion) AssetDownloader::Instance().SetAside(refresh.url);
  if (refresh.required) {
    refresh.Fail(refresh.parseError);
    return;
  }
  refresh.Report(*this, refresh.parseFallbackText);
  refresh.complete(false);
}

void GameManager::RefreshGameVersionsData(const CompleteCallback& onComplete,
                                          const ErrorCallback& onError) {
  // Has no cache version and is not marked up to date, because this record is what says which
  // versions are current: whenever the network is reachable it is fetched again.
  auto refresh = std::make_shared<Refresh>(Refresh{
      .required = !versionsData,
      .offlineError = "Fail to initial game version file",
      .offlineText = "Can not connect to the Internet, using local game version data",
      .url = gameVersionURL,
      .downloadError = "Error trying to download game versions data ",
      .downloadFallbackText =
          "Failed to download game versions data from the Internet, using local one",
      .successText = "Successfully download game versions from the internet",
      .unparsedText = "Could not de-serialize game version data downloaded from server",
      .parseError = "Error trying to parse game version data \n ",
      .parseFallbackText =
          "Failed to download game version data from the Internet, using local game version",
      .install =
          [this](const std::string& body) {
            if (!ReadDownloaded(body, versionsData)) return false;
            // Written only after the new record is in place, so a text that did not parse never
            // reaches the file.
            FileUtilities::SerializeObjectToFile(versionsData.get(), gameVersionPath,
                                                 ENCRYPTION_KEY, true);
            return true;
          },
      .complete =
          [onComplete](bool) {
            // This refresh's caller takes no argument, so whether the record changed is dropped.
            if (onComplete) onComplete();
          },
      .onError = onError});
  RunRefresh(std::move(refresh));
}

void GameManager::RefreshGameConfigData(const ResultCallback& onComplete,
                                        const ErrorCallback& onError) {
  int wanted = Versions().config;
  // A configuration with version 0 counts as not held, so it is downloaded even when the wanted
  // version is also 0, and a failure then reaches onError.
  auto refresh = std::make_shared<Refresh>(
      Refresh{.required = !configs || configs->configVersion == 0,
              .upToDate = configs && configs->configVersion == wanted,
              .upToDateText = "No changed in game config version, skipping updates...",
              .offlineError = "Fail to load configuration file",
              .offlineText = "Can not connect to the Internet, using local game config",
              .url = configURL,
              .cacheVersion = wanted,
              .downloadError = "Error trying to download config data ",
              .downloadFallbackText =
                  "Failed to download game data from the Internet, using local game config",
              .successText = "Successfully download game config",
              .unparsedText = "Could not de-serialize game data downloaded from server",
              .parseError = "Error trying to parse config data \n ",
              .parseFallbackText =
                  "Failed to download game data from the Internet, using local game config",
              .install =
                  [this](const std::string& body) {
                    if (!ReadDownloaded(body, configs)) return false;
                    // The record takes the wanted version, whatever the body said. Otherwise a
                    // server file with an old number would never match and would be fetched at
                    // every refresh.
                    configs->configVersion = Versions().config;
                    FileUtilities::SerializeObjectToFile(configs.get(), gameConfigPath,
                                                         ENCRYPTION_KEY, true);
                    Print("New game config data loaded, version: " +
                          std::to_string(configs->configVersion));
                    return true;
                  },
              .complete = onComplete ? onComplete : [](bool) {},
              .onError = onError});
  RunRefresh(std::move(refresh));
}

void GameManager::RefreshStoreData(const ResultCallback& onComplete, const ErrorCallback& onError) {
  // The download address comes from the configuration, so that has to be loaded first, even if a
  // current catalogue is already held.
  if (!configs) {
    if (onError) onError("Config is null");
    return;
  }
  int wanted = Versions().store;
  const auto& storeData = catalogue_.data();
  // A catalogue without songs cannot be played from, so it counts as missing, and its version is
  // not compared.
  bool required = !storeData || storeData->listAllSongs.empty();
  // Testing required first also keeps the version comparison from reading a null catalogue. An
  // empty onComplete is replaced by a function that does nothing, since calling an empty
  // std::function throws.
  auto refresh = std::make_shared<Refresh>(Refresh{
      .required = required,
      .upToDate = !required && storeData->version == wanted,
      .upToDateText = "No changes to store data, skipping updates...",
      .offlineError = "Fail to load store data file",
      .offlineText = "Can not connect to the Internet, using local game store data",
      .url = configs->storeDataURL,
      .cacheVersion = wanted,
      .downloadError = "Error trying to download store data ",
      .downloadFallbackText =
          "Failed to download game data from the Internet, using local game store data",
      .successText = "Successfully download store data",
      .unparsedText = "Could not de-serialize game data downloaded from server",
      .parseError = "Error trying to parse store data",
      .parseFallbackText = "Failed to download game data from the Internet, using local store data",
      .logOutcome = true,
      .install = [this](const std::string& body) { return catalogue_.InstallDownloaded(body); },
      .complete = onComplete ? onComplete : [](bool) {},
      .onError = onError});
  RunRefresh(std::move(refresh));
}

}  // namespace keystride
