#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/message.h"
#include "base/message_bus.h"
#include "core/catalogue.h"
#include "core/game_config_model.h"
#include "core/game_data_model.h"
#include "core/game_fonts.h"
#include "core/game_version_model.h"
#include "core/scene_host.h"
#include "core/session_data_model.h"
#include "core/store_data_model.h"
#include "platform/core/single_instance.h"
#include "platform/io/storage.h"
#include "platform/render/font.h"
#include "platform/time/task.h"

namespace keystride {

class WebRequest;

// Owner of the game's data sets for the whole life of the application: the versions record,
// the configuration, the catalogue, the localisation table, the achievement tables and their
// saved values, the game-state record and the current run's record. It knows where each lives
// on disk, loads each from the writable folder or the shipped resources, and saves them back.
class GameManager : public SingleInstance<GameManager> {
 public:
  static constexpr const char* kObjectName = "GameManager";

  // Files in the writable folder.
  static constexpr const char* STORE_DATA_FILE = "store";
  static constexpr const char* GAME_CONFIG_FILE = "config";
  static constexpr const char* GAME_VERSION_DATA_FILE = "version";
  static constexpr const char* GAME_STATE_DATA_FILE = "gf0gf9h8";
  static constexpr const char* USER_DATA_FILE = "lkh456";
  static constexpr const char* ACHIEVEMENT_PROPERTY_DATA_FILE = "kjh34jh5";
  static constexpr const char* ACHIEVEMENT_DATA_FILE = "544jk6kh7";
  static constexpr const char* ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE = "654gfh324dg";
  static constexpr const char* ACHIEVEMENT_DATA_DUMP_FILE = "k5h46kj56";

  // Packaged resources.
  static constexpr const char* FONT_RESOURCE_DEFAULT = GameFonts::FONT_RESOURCE_DEFAULT;
  static constexpr const char* FONT_RESOURCE_JAPANESE = GameFonts::FONT_RESOURCE_JAPANESE;
  static constexpr const char* FONT_RESOURCE_KOREAN = GameFonts::FONT_RESOURCE_KOREAN;
  static constexpr const char* FONT_RESOURCE_CHINESE = GameFonts::FONT_RESOURCE_CHINESE;

  // Every file is plain text: no password is given to the persistence utility.
  static constexpr std::string_view ENCRYPTION_KEY = Catalogue::ENCRYPTION_KEY;
  static constexpr const char* DEVICE_ID_KEY = "deviceID";
  static constexpr const char* SOLID_CAMERA = "SolidCamera";
  static constexpr double DOWNLOAD_TIMEOUT = 15;
  // Where the catalogue is on the content server.
  static constexpr const char* STORE_DATA_PATH = Catalogue::STORE_DATA_PATH;
  static constexpr double STORE_FALLBACK_WAIT = Catalogue::STORE_FALLBACK_WAIT;

  using CompleteCallback = std::function<void()>;
  using ResultCallback = std::function<void(bool changed)>;
  using ErrorCallback = std::function<void(const std::string& error)>;

  GameManager();

  // The catalogue's and the fonts' names, kept here for their callers; see Catalogue and
  // GameFonts.
  static bool ParseStoreData(std::string_view csv, StoreDataModel& storeData,
                             std::string* reason = nullptr);

  // Makes the scene's "SolidCamera", if any, clear nothing; subscribes the message handlers and
  // connects the achievement glue to the profile, the run record and analytics.
  void Initialize();

  // Reads the game-state record (a new one when there is none) and counts this start.
  void LoadLocalGameData();
  void SaveGameData();
  void LoadLocalGameVersions();
  void LoadGameConfigDataFromLocal();
  void RefreshLocalizationData(const CompleteCallback& onComplete, const ErrorCallback& onError);

  void LoadLocalAchievementData();
  void LoadLocalAchievementValue();
  // The engine from the tables on disk, else from the packaged ones.
  void RefreshAchievementData(const CompleteCallback& onComplete, const ErrorCallback& onError);
  void SaveAchievementData();
  // Takes fresh dumps from the engine, copies them into the profile and writes them.
  void SaveAchievementValue();

  // Reads the profile file and hands its text to the profile. A file that exists but gives no
  // profile is moved aside first, so the new profile's save cannot destroy it.
  void LoadLocalUserData();
  // Raises the profile's data version and writes it. The argument is not used.
  void SaveUserData(bool alsoSaveToParse);

  // Why the player's progress could not be written, the first time a save failed; once per
  // session, so that the player is told once and plays on.
  std::optional<std::string> TakeSaveError();

  // The finished level becomes the last played one; the game data is saved on a later frame.
  void StoreLastPlayLevel();
  void SetupGameFont(std::string_view language);
  // Made once per installation and kept in the settings store.
  const std::string& DeviceID();

  // Keep a remote data set in step with the versions record.
  void RefreshGameVersionsData(const CompleteCallback& onComplete, const ErrorCallback& onError);
  void RefreshGameConfigData(const ResultCallback& onComplete, const ErrorCallback& onError);
  void RefreshStoreData(const ResultCallback& onComplete, const ErrorCallback& onError);

  // The startup's catalogue download from the content server; see Catalogue::Download.
  Task DownloadStoreData();
  void LoadStoreDataFromLocal();
  void SaveStoreData();

  // Message handlers.
  void OnUserDataChanged(const Message& message);
  void OnUserDataConflictSolved(const Message& message);
  void OnGameDataChanged(const Message& message);
  void OnVideoRewardEvent(const Message& message);

  const std::shared_ptr<GameConfigModel>& GameConfigs() const { return configs; }
  void SetGameConfigs(std::shared_ptr<GameConfigModel> value) { configs = std::move(value); }
  const std::shared_ptr<GameVersionModel>& VersionsData() const { return versionsData; }
  void SetVersionsData(std::shared_ptr<GameVersionModel> value) { versionsData = std::move(value); }
  const std::shared_ptr<StoreDataModel>& StoreData() const { return catalogue_.data(); }
  void SetStoreData(std::shared_ptr<StoreDataModel> value) { catalogue_.SetData(std::move(value)); }
  const std::shared_ptr<GameDataModel>& GameData() const { return gameData; }
  const std::shared_ptr<SessionDataModel>& SessionData() const { return sessionData; }
  void SetSessionData(std::shared_ptr<SessionDataModel> value) { sessionData = std::move(value); }
  const std::optional<Bytes>& LocalizationData() const { return localizationData; }
  const std::string& rawPropertiesData() const { return rawPropertiesData_; }
  const std::string& rawAchievementData() const { return rawAchievementData_; }
  const std::string& rawPropertyDump() const { return rawPropertyDump_; }
  const std::string& rawAchievementDump() const { return rawAchievementDump_; }

  // The content server (a trailing "/" is dropped): the catalogue, the remote configuration
  // and versions records, and every song whose address is a path, are read from it.
  void SetContentURL(std::string url);
  const std::string& contentURL() const { return contentURL_; }
  // The font every label uses unless it names its own; SetupGameFont sets its replacement.
  const std::shared_ptr<Font>& referenceFontAtlas() const;

  SceneHost* sceneHost() const { return sceneHost_.get(); }
  void SetSceneHost(std::unique_ptr<SceneHost> host) { sceneHost_ = std::move(host); }

  bool printDebug = true;
  // The achievement list's debug commands (the game's --debug).
  bool debugCommands = false;
  std::string configURL;
  std::string gameVersionURL;
  std::shared_ptr<Message> msgGameDataChanged =
      std::make_shared<Message>(Message{MessageBusType::GameDataChanged, {}});

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;

 private:
  struct Refresh;
  void Print(std::string_view message) const;
  void KeepUnreadableUserData();
  GameVersionModel Versions() const;
  bool IsNetworkReachable();
  void RunRefresh(std::shared_ptr<Refresh> refresh);
  void FinishRefresh(const Refresh& refresh, const WebRequest& response);
  void SaveText(const std::string& text, const std::string& path);

  std::shared_ptr<GameConfigModel> configs;
  std::shared_ptr<SessionDataModel> sessionData;
  std::shared_ptr<GameVersionModel> versionsData;
  std::shared_ptr<GameDataModel> gameData;
  std::optional<Bytes> localizationData;
  std::string deviceID;
  bool deviceIDFetched = false;

  std::string gameConfigPath;
  std::string gameVersionPath;
  std::string gameStatePath;
  std::string userDataPath;
  std::string achievementPropertyPath;
  std::string achievementPath;
  std::string achievementPropertyDumpPath;
  std::string achievementDumpPath;

  std::string rawPropertiesData_;
  std::string rawAchievementData_;
  std::string rawPropertyDump_;
  std::string rawAchievementDump_;

  std::string contentURL_;
  Catalogue catalogue_;
  GameFonts fonts_;

  std::unique_ptr<SceneHost> sceneHost_;
  std::string saveError_;
  bool saveErrorTaken_ = false;
  bool subscribed_ = false;
  MessageBus::Handler onUserDataChanged_;
  MessageBus::Handler onUserDataConflictSolved_;
  MessageBus::Handler onGameDataChanged_;
  MessageBus::Handler onVideoReward_;
};

}  // namespace keystride
