#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/single_instance.h"
#include "platform/time/tween.h"

namespace keystride {

class GameObject;
class Scene;
class SceneController;

// Builds a scene by code: fills the (still inactive) root object, which already has a Canvas and
// a CanvasGroup, and returns the controller it put on the root.
using SceneFactory = std::function<SceneController&(GameObject& root)>;

// Opens scenes by name: a stack of screens, a stack of popups above them, and a menu layer
// between the two. A new screen hides the one below it (which stays loaded); showing a screen
// already in the stack closes those above it. A dimming shield lies under the topmost popup and
// takes presses; the loading overlay, over everything, is counted. The back key goes to the
// topmost popup's controller, else the topmost screen's. Scenes opened here are closed here.
class ScenePopupManager : public SingleInstance<ScenePopupManager> {
 public:
  static constexpr const char* kObjectName = "ScenePopupManager";
  static constexpr int kScreenOrder = 0;
  static constexpr int kMenuOrder = 500;
  static constexpr int kPopupOrder = 1000;
  static constexpr int kLoadingOrder = 5000;

  void RegisterScene(std::string name, SceneFactory factory);
  bool HasScene(const std::string& name) const { return factories_.contains(name); }

  void ShowScreen(const std::string& name, std::any data = {});
  void OpenPopup(const std::string& name, std::any data = {}, std::function<void()> onClosed = {},
                 std::function<void()> onOpened = {});
  // Closes the topmost popup, else the topmost screen; the last screen stays.
  void Close(bool immediate = false, std::function<void()> onClosed = {});
  void Close(SceneController& controller, bool immediate = false);
  // Loads the menu layer once; it stays above the screens.
  void LoadMenu(const std::string& name);

  void ShowLoading();
  // Removes one count (all with `force`); the overlay goes at 0.
  void HideLoading(bool force = false);
  int loadingCount() const { return loadingCount_; }

  SceneController* topScreen() const;
  SceneController* topPopup() const;
  SceneController* menu() const;
  size_t screenCount() const { return screens_.size(); }
  size_t popupCount() const { return popups_.size(); }
  // The shield and the loading overlay, for layouts and tests.
  GameObject& shield();
  GameObject& loadingOverlay();

  // Raised with the scene's name whenever a scene comes to the front.
  Event<const std::string&> onSceneActivated;
  // Shown by the default first-scene hook; empty: none.
  std::string firstSceneName;

  // The names of the open screens and popups, bottom to top.
  std::vector<std::string> screenNames() const;
  std::vector<std::string> popupNames() const;

 protected:
  // Runs once when the manager starts; by default shows `firstSceneName`.
  virtual void OnFirstScene();
  // Offered the back key before the scenes: true when something over them (a full-screen ad)
  // took it. By default nothing does.
  virtual bool TakeKeyBack() { return false; }
  // Its shield and loading overlay stop presses: makes sure the UI event system runs.
  void Awake() override;
  void Start() final;
  void Update() override;

 private:
  enum class Kind { Screen, Popup, Menu };
  struct Entry {
    std::string name;
    Handle<Scene> scene;
    Handle<GameObject> root;
    Handle<SceneController> controller;
    std::function<void()> onClosed;
  };
  bool Load(const std::string& name, int order, Kind kind, const std::any& data, Entry& out);
  bool Alive(const Entry& entry) const;
  void Prune();
  void CloseAt(std::vector<Entry>& stack, size_t index, bool immediate,
               std::function<void()> onClosed);
  void Dismiss(Entry entry, bool immediate, std::function<void()> onClosed);
  void Reveal(Entry& entry, const std::any* data);
  void Activated(const Entry& entry);
  void UpdateShield();
  GameObject& Overlay(GameObject*& object, const char* name, int order, Color dim);

  std::map<std::string, SceneFactory> factories_;
  std::vector<Entry> screens_;
  std::vector<Entry> popups_;
  Entry menu_;
  GameObject* shield_ = nullptr;
  GameObject* loading_ = nullptr;
  int loadingCount_ = 0;
  Tween shieldFade_;
  Tween spinnerPulse_;
};

}  // namespace keystride
