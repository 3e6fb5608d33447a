#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_utilities.h"
#include "base/message_bus.h"
#include "core/game_manager.h"
#include "core/profile_helper.h"
#include "core/user_data_model.h"
#include "support/test_world.h"

namespace keystride::testing {

// Stands in for scene navigation.
struct FakeSceneHost : SceneHost {
  bool IsCurrentSceneMainGame() const override { return mainGame; }
  void SetLoadingVisible(bool visible) override { loading.push_back(visible); }
  void OpenPopup(std::string_view sceneName) override { popups.emplace_back(sceneName); }
  bool mainGame = false;
  std::vector<bool> loading;
  std::vector<std::string> popups;
};

// A catalogue table with songs 1 to `songs`.
inline std::string CatalogueText(int songs) {
  std::string text =
      "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
      "speedModifier,speedPerStar,type\n";
  for (int id = 1; id <= songs; ++id) {
    std::string n = std::to_string(id);
    text += n + ",Song " + n + ",Author,http://songs/" + n + ".mid,1,s" + n + ",10,0,120,480,1,," +
            std::to_string(id % 3) + "\n";
  }
  return text;
}

// A world whose packaged resources are only what a test writes there.
class OwnResourcesTest : public ::testing::Test {
 protected:
  void Resource(const std::string& name, std::string_view text) {
    ASSERT_TRUE(Storage::WriteFileAtomic(resources.path() / name, text));
  }
  GameManager& game() { return GameManager::Instance(); }
  TempDir data;
  TempDir resources;
  TestWorld world{data.path(), 7, resources.path()};
};

// A world with the message bus running, a configuration of capacity 5 (10 when linked) and 300
// seconds per life, and a scene host; helpers to write, load and read back the profile file.
class PlayerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageBus::Instance().Initialize();
    auto config = std::make_shared<GameConfigModel>();
    config->maxLifeGuestUser = 5;
    config->maxLifeLinkedUser = 10;
    config->secondsPerLife = 300;
    game().SetGameConfigs(config);
    auto host = std::make_unique<FakeSceneHost>();
    scenes = host.get();
    game().SetSceneHost(std::move(host));
  }

  GameManager& game() { return GameManager::Instance(); }
  ProfileHelper& profile() { return ProfileHelper::Instance(); }
  GameConfigModel& config() { return *game().GameConfigs(); }
  // In the current world's writable folder.
  static std::string ProfilePath() {
    return FileUtilities::GetWritablePath(GameManager::USER_DATA_FILE);
  }

  void WriteProfile(const UserDataModel& data) { WriteProfileText(ToJsonText(data)); }
  void WriteProfileText(std::string_view text) {
    ASSERT_TRUE(Storage::WriteFileAtomic(ProfilePath(), text));
  }
  // The startup's two profile calls.
  void LoadProfile() {
    profile().Initialize({});
    profile().InitializeUserData({});
  }
  static std::optional<UserDataModel> SavedProfile() {
    auto bytes = Storage::ReadFile(ProfilePath());
    if (!bytes) return std::nullopt;
    return FromJsonText<UserDataModel>(std::string(bytes->begin(), bytes->end()));
  }

  // Counts deliveries of each message type from the moment of the call.
  void Count(MessageBusType type) {
    MessageBus::Handler handler([this, type](const Message& message) {
      ++delivered[type];
      lastData[type] = message.data;
    });
    handlers.push_back(handler);
    MessageBus::Instance().Subscribe(type, handler);
  }

  TestWorld world;
  FakeSceneHost* scenes = nullptr;
  std::map<MessageBusType, int> delivered;
  std::map<MessageBusType, std::any> lastData;
  std::vector<MessageBus::Handler> handlers;
};

}  // namespace keystride::testing
