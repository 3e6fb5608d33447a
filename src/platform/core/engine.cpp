/*
 * Runs the frame loop and owns the scenes, their objects and the services. A step advances time,
 * then runs the input services, component starts and updates, tickers and the later service
 * phases, and last frees what was destroyed. Destroy only marks and queues; FlushDestroyed does
 * the freeing, so pointers stay good through the step. Hooks may add or destroy things while a
 * list is being walked, so the loops over components, tickers and services go by index, and
 * removed components and tickers leave a null until their list is compacted.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace keystride {
namespace {
Engine* g_current = nullptr;

void CollectTree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (Transform* child : object.transform().children()) CollectTree(child->gameObject(), out);
}
}  // namespace

// The newest engine becomes the current one and the destructor restores the one before, so nested
// engines must end in reverse order. A seed of 0 takes the seed from the date, which needs clock_
// initialised ahead of random_. The first scene is active until CreateScene makes another.
Engine::Engine(EngineOptions options)
    : previous_(g_current),
      clock_(options.clock ? std::move(options.clock) : std::make_unique<RealClock>()),
      targetFrameRate_(options.targetFrameRate),
      random_(options.seed != 0 ? options.seed : static_cast<uint64_t>(clock_->UtcMillis())),
      applicationName_(std::move(options.applicationName)),
      writableDir_(std::move(options.writableDir)),
      resourcesDir_(std::move(options.resourcesDir)) {
  g_current = this;
  time_.realtimeSinceStartup = clock_->Now();
  lastFrameReal_ = time_.realtimeSinceStartup;
  scenes_.push_back(std::make_unique<Scene>(*this, "DontDestroyOnLoad"));
  activeScene_ = scenes_.front().get();
}

Engine::~Engine() {
  // Every object is destroyed with its hooks, while the engine and its services still exist.
  for (auto& scene : scenes_) {
    for (auto& object : scene->objects()) {
      // Only roots are queued, as Destroy marks the whole tree below them and DestroyNow frees it.
      if (object->transform().parent() == nullptr) Destroy(*object);
    }
  }
  FlushDestroyed();
  scenes_.clear();
  instances_.clear();
  // The raw pointers are dropped before their owners. Services then go last to first, so one being
  // torn down can still use those at earlier positions.
  frameServices_.clear();
  while (!services_.empty()) services_.pop_back();
  serviceIndex_.clear();
  g_current = previous_;
}

Engine& Engine::Current() {
  assert(g_current != nullptr && "no engine exists");
  return *g_current;
}

Engine* Engine::CurrentOrNull() {
  return g_current;
}

Scene& Engine::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(*this, std::move(name)));
  activeScene_ = scenes_.back().get();
  return *activeScene_;
}

Scene* Engine::FindScene(const std::string& name) const {
  for (const auto& scene : scenes_) {
    if (scene->name() == name) return scene.get();
  }
  return nullptr;
}

void Engine::UnloadScene(Scene& scene) {
  if (&scene == &persistentScene()) return;
  for (auto& object : scene.objects()) {
    if (object->transform().parent() == nullptr) Destroy(*object);
  }
  if (std::find(sceneUnloadQueue_.begin(), sceneUnloadQueue_.end(), &scene) ==
      sceneUnloadQueue_.end()) {
    sceneUnloadQueue_.push_back(&scene);
  }
  // The scene itself lives until FlushDestroyed. Falling back at once keeps new parentless objects
  // from landing in a scene that is on its way out.
  if (activeScene_ == &scene) activeScene_ = &persistentScene();
}

GameObject& Engine::CreateGameObject(std::string name, Transform* parent) {
  Scene& scene = parent ? parent->gameObject().scene() : activeScene();
  GameObject& object = CreateGameObjectIn(scene, std::move(name));
  object.transform().SetParent(parent);
  return object;
}

GameObject& Engine::CreateGameObjectIn(Scene& scene, std::string name) {
  scene.objects_.push_back(std::make_unique<GameObject>(*this, scene, std::move(name)));
  return *scene.objects_.back();
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  std::vector<GameObject*> tree;
  CollectTree(object, tree);
  // The whole tree is marked now, so a later Destroy on a child returns early. If the child was
  // destroyed first, both are queued, child first, and it has left the tree by the time the
  // parent's is collected.
  for (GameObject* member : tree) {
    member->destroyPending_ = true;
    for (auto& component : member->components_) component->destroyPending_ = true;
  }
  destroyQueue_.push_back(&object);
}

void Engine::Destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  componentDestroyQueue_.push_back(&component);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  // Detached because the whole tree changes scene and must not hang from a parent left behind.
  // Ownership moves with it; the objects keep their addresses.
  object.transform().SetParent(nullptr);
  std::vector<GameObject*> tree;
  CollectTree(object, tree);
  Scene& target = persistentScene();
  for (GameObject* member : tree) {
    Scene* from = member->scene_;
    if (from == &target) continue;
    auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                           [&](const auto& owned) { return owned.get() == member; });
    target.objects_.push_back(std::move(*it));
    from->objects_.erase(it);
    member->scene_ = &target;
  }
}

Component* Engine::FindInstance(std::type_index type) const {
  auto it = instances_.find(type);
  return it == instances_.end() ? nullptr : it->second;
}

void Engine::RegisterInstance(std::type_index type, Component* component) {
  instances_[type] = component;
}

void Engine::UnregisterTicker(FrameTicker* ticker) {
  // Nulled, not erased, so a ticker can be unregistered from within a Tick without shifting the
  // others; Step compacts the list after its loop.
  std::replace(tickers_.begin(), tickers_.end(), ticker, static_cast<FrameTicker*>(nullptr));
}

void Engine::AddService(std::type_index type, std::unique_ptr<EngineService> service) {
  auto it = serviceIndex_.find(type);
  if (it != serviceIndex_.end()) {
    // A replacement takes over the old service's position, so the order in which services run does
    // not change.
    services_[it->second] = std::move(service);
  } else {
    serviceIndex_[type] = services_.size();
    services_.push_back(std::move(service));
  }
  // Rebuilt in place: a service made during a phase keeps the others at their positions.
  frameServices_.clear();
  for (const auto& owned : services_) {
    if (owned->RunsPerFrame()) frameServices_.push_back(owned.get());
  }
}

void Engine::RunServices(FramePhase phase) {
  for (size_t i = 0; i < frameServices_.size(); ++i) frameServices_[i]->OnFrame(phase);
}

void Engine::AdvanceTime(bool drawn) {
  double now = clock_->Now();
  double unscaled = std::max(0.0, now - lastFrameReal_);
  lastFrameReal_ = now;
  time_.unscaledDeltaTime = unscaled;
  // A long stall is capped before scaling: with a maximum of 0.1 and a time scale of 0.5, a 2 s
  // gap gives an unscaled step of 2 and a scaled one of 0.05.
  time_.deltaTime = std::min(unscaled, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup = now;
  // Must come before frameCount goes up, as SmoothStep knows the first frame by a count of 0.
  time_.smoothDeltaTime = SmoothStep(drawn);
  ++time_.frameCount;
}

// The smoothing runs over the steps between drawn frames. Undrawn frames in between take their
// share of the next drawn frame's smoothed step, never more than it, so that whatever moves by
// the smoothed step stands at each drawn frame where it would without them.
double Engine::SmoothStep(bool drawn) {
  // Say drawnSmooth_ is 0.016 and an undrawn frame of 0.010 comes in: it gets 0.010. A drawn frame
  // of 0.011 then completes a step of 0.021, the average becomes 0.8 * 0.016 + 0.2 * 0.021 =
  // 0.017, and the frame returns the remaining 0.007. The two shares add up to the new average.
  if (!drawn) {
    const double share = std::min(time_.deltaTime, std::max(0.0, drawnSmooth_ - undrawnSmooth_));
    undrawnDelta_ += time_.deltaTime;
    undrawnSmooth_ += share;
    return share;
  }
  const double step = undrawnDelta_ + time_.deltaTime;
  drawnSmooth_ = time_.frameCount == 0 ? step : drawnSmooth_ * 0.8 + step * 0.2;
  const double rest = std::max(0.0, drawnSmooth_ - undrawnSmooth_);
  undrawnDelta_ = 0;
  undrawnSmooth_ = 0;
  return rest;
}

void Engine::UpdateComponents() {
  // Components added during this pass start and update from the next frame on.
  size_t count = components_.size();
  // All starts of this pass come before the first Update. A component enabled by another's Start
  // still starts in this frame if it stands later in the list; if it stands earlier, it waits for
  // the next one.
  for (size_t i = 0; i < count; ++i) {
    Component* component = components_[i];
    if (!component || component->started_ || component->destroyPending_) continue;
    if (!component->isActiveAndEnabled()) continue;
    component->started_ = true;
    component->Start();
  }
  for (size_t i = 0; i < count; ++i) {
    Component* component = components_[i];
    if (!component || !component->started_ || component->destroyPending_) continue;
    if (component->isActiveAndEnabled()) component->Update();
  }
}

void Engine::Step(bool drawn) {
  AdvanceTime(drawn);
  RunServices(FramePhase::Input);
  UpdateComponents();
  for (size_t i = 0; i < tickers_.size(); ++i) {
    if (tickers_[i]) tickers_[i]->Tick();
  }
  std::erase(tickers_, nullptr);
  RunServices(FramePhase::Tasks);
  RunServices(FramePhase::Tweens);
  RunServices(FramePhase::Late);
  if (drawn) RunServices(FramePhase::Render);
  // Last, so that no phase of this step meets an object already freed.
  FlushDestroyed();
}

void Engine::Run() {
  while (!quitRequested_) {
    const double frameStart = clock_->Now();
    Frame();
    if (targetFrameRate_ <= 0) continue;
    // Counted from the frame's start, so its own work comes out of the wait. At 50 frames a second
    // a frame begun at 2.00 waits until 2.02; a wake at 2.005 runs an undrawn step and the sleep
    // resumes to the same 2.02, which keeps the drawn rate steady. A wake at or past the deadline
    // is left to the next frame.
    const double next = frameStart + 1.0 / targetFrameRate_;
    while (!quitRequested_ && clock_->SleepUntil(next) && clock_->Now() < next) Step(false);
  }
  EndRun();
}

void Engine::EndRun() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* component = components_[i];
    if (component && component->live_ && !component->destroyPending_) {
      component->OnApplicationQuit();
    }
  }
  // An application already in the background has had its pause call and gets no second one.
  if (!applicationPaused_) SetApplicationPaused(true);
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->OnQuit();
}

void Engine::SetApplicationPaused(bool paused) {
  applicationPaused_ = paused;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* component = components_[i];
    if (component && component->live_ && !component->destroyPending_) {
      component->OnApplicationPause(paused);
    }
  }
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->OnApplicationPause(paused);
}

// Clears the engine's raw pointers to a component and has to run before the component is freed.
// Its slot in components_ is nulled, so positions hold until FlushDestroyed compacts the list.
void Engine::ForgetComponent(Component* component) {
  for (size_t i = 0; i < tickers_.size(); ++i) {
    if (tickers_[i]) tickers_[i]->ForgetOwner(component);
  }
  objects_.Remove(component->id_);
  std::erase_if(instances_, [&](const auto& entry) { return entry.second == component; });
  std::replace(components_.begin(), components_.end(), component, static_cast<Component*>(nullptr));
}

void Engine::DestroyNow(GameObject& object) {
  std::vector<GameObject*> tree;
  CollectTree(object, tree);
  // Each pass covers the whole tree before the next begins: all are disabled, then all get
  // OnDestroy, then they are forgotten, and only then freed. A hook can therefore still reach any
  // other member of the tree. Components that never awoke get no OnDestroy.
  for (GameObject* member : tree) {
    for (auto& component : member->components_) component->CallEnableChange(false);
  }
  for (GameObject* member : tree) {
    for (auto& component : member->components_) {
      if (component->awoken_) component->OnDestroy();
    }
  }
  for (GameObject* member : tree) {
    for (auto& component : member->components_) ForgetComponent(component.get());
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->OnObjectDestroyed(*member);
  }
  object.transform().SetParent(nullptr);
  for (GameObject* member : tree) {
    auto& owned = member->scene_->objects_;
    auto it = std::find_if(owned.begin(), owned.end(),
                           [&](const auto& entry) { return entry.get() == member; });
    if (it != owned.end()) {
      // Taken out of the scene's list before its destructor runs, so the list holds no
      // half-destroyed object.
      std::unique_ptr<GameObject> holder = std::move(*it);
      owned.erase(it);
      holder.reset();
    }
  }
}

void Engine::FlushDestroyed() {
  // OnDestroy hooks may destroy more; keep going until nothing is pending.
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty() || !sceneUnloadQueue_.empty()) {
    // The queues are moved into locals because hooks may queue more while these are walked; the
    // outer loop picks those up in another round.
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* component : components) {
      if (component->gameObject_->destroyPending_) continue;  // goes with its object
      component->CallEnableChange(false);
      if (component->awoken_) component->OnDestroy();
      ForgetComponent(component);
      auto& owned = component->gameObject_->components_;
      std::erase_if(owned, [&](const auto& entry) { return entry.get() == component; });
    }
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (GameObject* object : objects) DestroyNow(*object);
    auto unloads = std::move(sceneUnloadQueue_);
    sceneUnloadQueue_.clear();
    for (Scene* scene : unloads) {
      // A scene is freed only once empty. Otherwise it is queued again with its remaining roots,
      // and the next round destroys those before looking at it again.
      if (!scene->objects_.empty()) {
        sceneUnloadQueue_.push_back(scene);  // objects made by OnDestroy hooks
        for (auto& object : scene->objects_) {
          if (object->transform().parent() == nullptr) Destroy(*object);
        }
        continue;
      }
      std::erase_if(scenes_, [&](const auto& entry) { return entry.get() == scene; });
    }
  }
  std::erase(components_, nullptr);
}

}  // namespace keystride
