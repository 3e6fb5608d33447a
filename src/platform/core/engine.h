#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/object_registry.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"

namespace keystride {

class GameObject;
class Transform;

struct FrameTime {
  double time = 0;  // game time: scaled, and capped per frame at maximumDeltaTime
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double smoothDeltaTime = 0;
  double realtimeSinceStartup = 0;
  uint64_t frameCount = 0;
  double timeScale = 1;
  double maximumDeltaTime = 1.0 / 3.0;
};

// The points of a frame at which services run, in frame order. Components update between
// Input and Tasks. Within a phase services run in the order they were made: in Input the input
// service reads the devices and then the UI event system routes presses to widgets; in Tweens
// the tween manager moves its tweens; in Render the renderer draws.
enum class FramePhase { Input, Tasks, Tweens, Late, Render };

// A piece of the engine (input, tweens, network, renderer, audio, ...) reached through
// `Engine::Service<T>()`. A service type may give `static std::unique_ptr<T>
// CreateDefault(Engine&)` to pick its backend; otherwise it is built from the engine.
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void OnFrame(FramePhase /*phase*/) {}
  // False for a service with no work in any frame phase: the frame loop leaves it out.
  virtual bool RunsPerFrame() const { return true; }
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Called for each object of a destroyed tree after its components' OnDestroy, while the object
  // still exists, so a service can drop what it holds for it (tweens linked to it, ...).
  virtual void OnObjectDestroyed(GameObject& /*object*/) {}
  // Called when Run() ends, while every service still exists: flush what must persist.
  virtual void OnQuit() {}
};

// Ticked once per frame right after the components' Update, in the order registered (the task
// schedulers), and told when a component goes so that what it owns stops with it.
class FrameTicker {
 public:
  virtual ~FrameTicker() = default;
  virtual void Tick() = 0;
  virtual void ForgetOwner(const Component* owner) = 0;
};

struct EngineOptions {
  std::unique_ptr<Clock> clock;  // a RealClock when absent
  std::string applicationName = "keystride";
  std::filesystem::path
      writableDir;  // a folder named after the application in the temp folder when empty
  std::filesystem::path resourcesDir;  // ./resources when empty
  uint64_t seed = 0;                   // 0 seeds from the clock
  int targetFrameRate = 60;            // Run() paces frames to this; 0 runs flat out
};

// Owns the world of one process or one test. `Current()` is the most recently made engine that
// still exists, so each test starts from an empty world.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  Clock& clock() { return *clock_; }
  const FrameTime& time() const { return time_; }
  void SetTimeScale(double scale) { time_.timeScale = scale; }
  Random& random() { return random_; }
  // The folders and name the engine was made with; the storage service reads them.
  const std::string& applicationName() const { return applicationName_; }
  const std::filesystem::path& writableDir() const { return writableDir_; }
  const std::filesystem::path& resourcesDir() const { return resourcesDir_; }

  // Scenes. The persistent scene always exists; new objects go to the active scene.
  Scene& persistentScene() { return *scenes_.front(); }
  Scene& activeScene() { return *activeScene_; }
  Scene& CreateScene(std::string name);
  void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
  Scene* FindScene(const std::string& name) const;
  // Destroys every object of the scene at the end of the frame, then the scene itself.
  void UnloadScene(Scene& scene);
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

  // Objects. A child goes to its parent's scene.
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  GameObject& CreateGameObjectIn(Scene& scene, std::string name);
  // Deferred to the end of the frame; children go with their parent.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void DontDestroyOnLoad(GameObject& object);

  template <class T>
  T* FindObjectOfType() const {
    for (Component* component : components_) {
      if (component->destroyPending_) continue;
      if (auto* found = dynamic_cast<T*>(component)) return found;
    }
    return nullptr;
  }

  // Services.
  template <class T>
  T& Service() {
    if (T* found = FindService<T>()) return *found;
    std::unique_ptr<T> made;
    if constexpr (requires(Engine & e) { T::CreateDefault(e); }) {
      made = T::CreateDefault(*this);
    } else {
      made = std::make_unique<T>(*this);
    }
    T& ref = *made;
    AddService(typeid(T), std::move(made));
    return ref;
  }
  template <class T>
  T* FindService() const {
    auto it = serviceIndex_.find(typeid(T));
    return it == serviceIndex_.end() ? nullptr : static_cast<T*>(services_[it->second].get());
  }
  // Installs a chosen backend (a test transport, the null renderer) before first use.
  template <class T, class Impl>
  Impl& SetService(std::unique_ptr<Impl> service) {
    Impl& ref = *service;
    AddService(typeid(T), std::move(service));
    return ref;
  }

  // One frame: time, Input services, Start and Update of components, task schedulers, then the
  // Tasks, Tweens, Late and Render services, then deferred destruction.
  void Frame() { Step(true); }
  // Frames until Quit(), paced to the target frame rate; then EndRun(). When the clock is woken
  // while the loop waits (a MIDI key), a frame that draws nothing runs at once, so that what
  // woke it is played now; drawing keeps to the paced frames.
  void Run();
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  // The one way out, however the run ends: the live components hear OnApplicationQuit (what is
  // under way ends and is kept), then the game is paused (unless it already is), so everything
  // that saves on a pause saves, then every service's OnQuit. For a host that calls Frame()
  // itself (a browser's animation frames, a page that is closed).
  void EndRun();
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return applicationPaused_; }

  // Single instances (see SingleInstance).
  Component* FindInstance(std::type_index type) const;
  void RegisterInstance(std::type_index type, Component* component);

  // The live scenes, objects and components by id (see Handle).
  ObjectRegistry& objects() { return objects_; }

  // Internal to the scene graph and the schedulers.
  void RegisterComponent(Component* component) { components_.push_back(component); }
  void RegisterTicker(FrameTicker* ticker) { tickers_.push_back(ticker); }
  void UnregisterTicker(FrameTicker* ticker);

 private:
  void AddService(std::type_index type, std::unique_ptr<EngineService> service);
  void RunServices(FramePhase phase);
  // A frame; one that is not drawn runs every phase but Render.
  void Step(bool drawn);
  void AdvanceTime(bool drawn);
  double SmoothStep(bool drawn);
  void UpdateComponents();
  void FlushDestroyed();
  void DestroyNow(GameObject& object);
  void ForgetComponent(Component* component);

  Engine* previous_;
  std::unique_ptr<Clock> clock_;
  FrameTime time_;
  double lastFrameReal_ = 0;
  double drawnSmooth_ = 0;    // the smoothed step from one drawn frame to the next
  double undrawnDelta_ = 0;   // game time of the undrawn frames since the last drawn one
  double undrawnSmooth_ = 0;  // and the smoothed step they took
  int targetFrameRate_;
  Random random_;
  ObjectRegistry objects_;
  std::string applicationName_;
  std::filesystem::path writableDir_;
  std::filesystem::path resourcesDir_;
  std::vector<FrameTicker*> tickers_;
  std::vector<std::unique_ptr<EngineService>> services_;
  std::vector<EngineService*> frameServices_;  // those that RunsPerFrame, in creation order
  std::unordered_map<std::type_index, size_t> serviceIndex_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  std::vector<Component*> components_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<Scene*> sceneUnloadQueue_;
  std::unordered_map<std::type_index, Component*> instances_;
  bool quitRequested_ = false;
  bool applicationPaused_ = false;
};

}  // namespace keystride
