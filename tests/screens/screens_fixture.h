#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/profile_helper.h"
#include "platform/core/game_object.h"
#include "platform/input/scripted_input.h"
#include "platform/render/canvas.h"
#include "platform/render/label.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/scene_popup_manager.h"
#include "screens/keystride_scene_manager.h"
#include "screens/scene_manager.h"
#include "support/test_world.h"

namespace keystride::testing {

// One catalogue row of the fixture.
struct FixtureSong {
  std::string name;
  std::string author = "Traditional";
  int starsToUnlock = 0;
  int price = 0;
  int type = 0;
};

// The game from its first frame, on the repository's resources with a catalogue of the test's
// own, and a content folder whose songs are the repository's example song file. Presses go
// through the real input path.
class ScreensTest : public ::testing::Test {
 protected:
  static std::vector<FixtureSong> DefaultSongs() {
    return {{"Ode to Joy", "Ludwig van Beethoven"},
            {"Frere Jacques"},
            {"Moonlight", "Ludwig van Beethoven", 10, 30},
            {"Rondo", "Wolfgang Amadeus Mozart", -1, 20, 1},
            {"Greensleeves", "Traditional", 0, 0, 2}};
  }

  // Call before Launch to change the catalogue; every song's file is at `songURL` (by default
  // the repository's example song).
  void UseCatalogue(const std::vector<FixtureSong>& songs, std::string songURL = {}) {
    std::string text =
        "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
        "speedModifier,speedPerStar,type\n";
    const std::string url =
        songURL.empty() ? "file://" + (content_.path() / "songs" / "ode_to_joy.mid").string()
                        : songURL;
    int id = 0;
    for (const FixtureSong& song : songs) {
      ++id;
      text += std::to_string(id) + "," + song.name + "," + song.author + "," + url + ",1,song" +
              std::to_string(id) + "," + std::to_string(song.price) + "," +
              std::to_string(song.starsToUnlock) + ",200,480,1,," + std::to_string(song.type) +
              "\n";
    }
    ASSERT_TRUE(Storage::WriteFileAtomic(resources_.path() / "store.csv", text));
  }

  void SetUp() override {
    std::filesystem::create_directory(content_.path() / "songs");
    std::filesystem::copy_file(SourceDir() / "content" / "songs" / "ode_to_joy.mid",
                               content_.path() / "songs" / "ode_to_joy.mid");
    for (const auto& entry : std::filesystem::directory_iterator(SourceDir() / "resources")) {
      if (entry.path().filename() == "store.csv") continue;
      std::filesystem::create_symlink(entry.path(), resources_.path() / entry.path().filename());
    }
    UseCatalogue(DefaultSongs());
  }

  // Opens the game and steps until the home screen shows, its daily gift put aside.
  void Launch() {
    OpenWorld();
    EnterHome();
  }
  // Runs the start to the home screen and puts the first start's daily gift aside.
  void EnterHome() {
    ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 1200));
    world().Step(2);  // the rows come a frame after the screen starts; taps work while it slides in
    SceneController* gift = manager().topPopup();
    if (gift && gift->sceneName() == "DailyRewardPopUp") {
      gift->Close(true);
      world().Step();
    }
  }
  // Builds the world and puts the game's scene manager in it.
  void OpenWorld() {
    world_ = std::make_unique<TestWorld>(data_.path(), 7, resources_.path());
    input_ = &engine().SetService<Input>(std::make_unique<ScriptedInput>(engine()));
    // A content server with the songs and no catalogue: the catalogue is the resources' own.
    GameManager::Instance().SetContentURL("file://" + content_.path().string());
    KeystrideSceneManager::Install(engine());
  }

  TestWorld& world() { return *world_; }
  Engine& engine() { return world_->engine(); }
  ScenePopupManager& manager() { return ScenePopupManager::Instance(); }
  SceneManager& scenes() { return SceneManager::Instance(); }
  ProfileHelper& profile() { return ProfileHelper::Instance(); }

  bool OnScreen(const std::string& name) {
    SceneController* top = manager().topScreen();
    return top && top->sceneName() == name && top->isActiveAndEnabled();
  }
  std::string TopPopup() {
    SceneController* top = manager().topPopup();
    return top ? top->sceneName() : "";
  }

  // The active object of that name in the loaded scenes, or null.
  GameObject* Find(const std::string& name) {
    for (const auto& scene : engine().scenes()) {
      for (const auto& object : scene->objects()) {
        if (object->name() == name && object->activeInHierarchy()) return object.get();
      }
    }
    return nullptr;
  }
  std::string MenuValue(const std::string& name) {
    GameObject* object = Find(name);
    return object ? object->GetComponent<Label>()->text : "(hidden)";
  }

  // Presses and releases the centre of the visible object, then lets it act.
  void Tap(const std::string& name) {
    GameObject* object = Find(name);
    ASSERT_TRUE(object) << name;
    // Canvas units from the screen's centre, at the screen's scale (1 at 1080 wide).
    const Vector2 centre = UIRect::Of(*object).WorldRect().center();
    const Vector2 screen = engine().Service<Renderer>().screenSize();
    input_->Tap(1, screen * 0.5f + centre * Canvas::ScaleFor(screen));
    world().Step(2);
  }
  void Back() {
    input_->StrokeKey(Key::Escape);
    world().Step(2);
  }

  TempDir resources_;
  TempDir content_;
  TempDir data_;
  std::unique_ptr<TestWorld> world_;
  ScriptedInput* input_ = nullptr;
};

}  // namespace keystride::testing
