#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/game_config_model.h"
#include "core/scene_host.h"
#include "core/store_data_model.h"
#include "platform/single_instance.h"

namespace keystride {

// Owner of the game's data sets for the whole life of the application: where each lives on
// disk, loading each from the writable folder or the shipped resources, and saving them back.
class GameManager : public SingleInstance<GameManager> {
 public:
  static constexpr const char* kObjectName = "GameManager";
  static constexpr const char* USER_DATA_FILE = "lkh456";
  // Every file is plain text: no password is given to the persistence utility.
  static constexpr std::string_view ENCRYPTION_KEY = "";
  static constexpr const char* DEVICE_ID_KEY = "deviceID";

  // Fills `storeData`'s three lists from a catalogue text; false for an empty or invalid text,
  // which leaves the record unchanged. `reason`, when given, says why a text is invalid.
  static bool ParseStoreData(std::string_view csv, StoreDataModel& storeData,
                             std::string* reason = nullptr);

  void LoadGameConfigDataFromLocal();
  // Reads the profile file and hands its text to the profile. A file that exists but gives no
  // profile is moved aside first, so the new profile's save cannot destroy it.
  void LoadLocalUserData();
  // Raises the profile's data version and writes it. The argument is not used.
  void SaveUserData(bool alsoSaveToParse);

  // Made once per installation and kept in the settings store.
  const std::string& DeviceID();

  const std::shared_ptr<GameConfigModel>& GameConfigs() const { return configs; }
  void SetGameConfigs(std::shared_ptr<GameConfigModel> value) { configs = std::move(value); }

  SceneHost* sceneHost() const { return sceneHost_.get(); }
  void SetSceneHost(std::unique_ptr<SceneHost> host) { sceneHost_ = std::move(host); }

  bool printDebug = true;

 protected:
  void Awake() override;

 private:
  void Print(std::string_view message) const;
  void KeepUnreadableUserData();

  std::shared_ptr<GameConfigModel> configs;
  std::string deviceID;
  bool deviceIDFetched = false;
  std::string userDataPath;
  std::unique_ptr<SceneHost> sceneHost_;
};

}  // namespace keystride
