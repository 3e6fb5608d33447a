/*
 * Keeps scenes in two stacks, screens and popups, beside a single menu entry, and draws a shield
 * and a loading overlay of its own. Opening builds the scene on an inactive root, hands it the
 * data, activates it, then plays its animation and announces it. Closing takes the entry off its
 * stack first and unloads the scene once the animation is over. Entries hold handles that can lose
 * their objects at any time, so the operations that open or close scenes prune dead entries before
 * they follow a handle.
 */
#include "platform/ui/scene_popup_manager.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_group.h"
#include "platform/render/ui_rect.h"
#include "platform/time/sequence.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/scene_controller.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/ui_event_system.h"

namespace keystride {
namespace {

// The gap between neighbouring scenes of a stack leaves room for the shield just under a popup.
constexpr int kOrderStep = 10;
constexpr float kShieldAlpha = 0.6f;
constexpr double kShieldFadeSeconds = 0.2;
// Large enough to cover a canvas of any screen shape.
constexpr Vector2 kCoverSize{20000, 20000};

// The const getters can't prune, so entries that died since the last Prune are skipped here. It is
// a template because the manager's entry type is private and can't be named outside the class.
template <class Stack, class Alive>
std::vector<std::string> LiveNames(const Stack& stack, Alive alive) {
  std::vector<std::string> names;
  for (const auto& entry : stack) {
    if (alive(entry)) names.push_back(entry.name);
  }
  return names;
}

}  // namespace

void ScenePopupManager::Awake() {
  engine().Service<UIEventSystem>();
}

void ScenePopupManager::RegisterScene(std::string name, SceneFactory factory) {
  factories_[std::move(name)] = std::move(factory);
}

// Builds the scene and fills `out` only on success, so a caller's entry stays as it was when the
// name is unknown or the controller sits on the wrong object.
bool ScenePopupManager::Load(const std::string& name, int order, Kind kind, const std::any& data,
                             Entry& out) {
  auto factory = factories_.find(name);
  if (factory == factories_.end()) {
    Log::Warning("There is no scene named " + name);
    return false;
  }
  Engine& world = engine();
  Scene& previous = world.activeScene();
  Scene& scene = world.CreateScene(name);
  GameObject& root = world.CreateGameObjectIn(scene, name);
  root.SetActive(false);  // Awake and OnEnable wait for the data
  root.AddComponent<Canvas>().sortingOrder = order;
  root.AddComponent<CanvasGroup>();
  SceneController& controller = factory->second(root);
  // An entry is alive only while both root and controller are, and closing works through the root,
  // so the two must be one object. The half-built scene is unloaded and the former active scene
  // put back.
  if (&controller.gameObject() != &root) {
    Log::Error("The controller of the scene " + name + " must be on its root");
    world.SetActiveScene(previous);
    world.UnloadScene(scene);
    return false;
  }
  controller.sceneName_ = name;
  controller.popup_ = kind == Kind::Popup;
  // Only a screen takes over as the active scene; a popup or the menu leaves the one before it in
  // place.
  if (kind != Kind::Screen) world.SetActiveScene(previous);
  controller.OnDataSet(data);
  root.SetActive(true);
  out = {name, &scene, &root, &controller, {}};
  return true;
}

bool ScenePopupManager::Alive(const Entry& entry) const {
  return entry.scene && entry.root && entry.controller;
}

// The shield is updated after the erase, because it reads the canvas of the topmost popup and that
// one must be alive. It is left alone when no popup was dropped, which is the usual case each
// frame.
void ScenePopupManager::Prune() {
  auto dead = [this](const Entry& entry) { return !Alive(entry); };
  std::erase_if(screens_, dead);
  size_t popups = popups_.size();
  std::erase_if(popups_, dead);
  if (popups != popups_.size()) UpdateShield();
  if (menu_.scene && !Alive(menu_)) menu_ = {};
}

void ScenePopupManager::ShowScreen(const std::string& name, std::any data) {
  Prune();
  if (!HasScene(name)) {
    Log::Warning("There is no scene named " + name);
    return;
  }
  while (!popups_.empty()) {
    // Popped before Dismiss, which runs the popup's onClosed at once here, so that callback
    // already finds it gone from the stack.
    Entry popup = popups_.back();
    popups_.pop_back();
    Dismiss(popup, true, {});
  }
  UpdateShield();
  auto existing = std::find_if(screens_.begin(), screens_.end(),
                               [&](const Entry& entry) { return entry.name == name; });
  if (existing != screens_.end()) {
    const size_t index = static_cast<size_t>(existing - screens_.begin());
    // With A, B and C open, showing A has index 0, so C and then B are closed without animation.
    // If A is already on top nothing closes, but it still gets the new data and plays its opening
    // again.
    while (screens_.size() > index + 1) {
      Entry above = screens_.back();
      screens_.pop_back();
      Dismiss(above, true, {});
    }
    Reveal(screens_.back(), &data);
    Activated(screens_.back());
    return;
  }
  if (!screens_.empty()) screens_.back().root->SetActive(false);
  Entry entry;
  const int order = kScreenOrder + kOrderStep * static_cast<int>(screens_.size());
  if (!Load(name, order, Kind::Screen, data, entry)) {
    // The screen below was hidden before the load, so a failed load has to bring it back.
    if (!screens_.empty()) screens_.back().root->SetActive(true);
    return;
  }
  screens_.push_back(entry);
  entry.controller->PlayOpenAnimation();
  Activated(entry);
}

void ScenePopupManager::OpenPopup(const std::string& name, std::any data,
                                  std::function<void()> onClosed, std::function<void()> onOpened) {
  Prune();
  Entry entry;
  // Counting from one puts the first popup at 1010 and the second at 1020, which keeps the shield
  // at 1009 or 1019, above the menu and the screens.
  const int order = kPopupOrder + kOrderStep * (static_cast<int>(popups_.size()) + 1);
  if (!Load(name, order, Kind::Popup, data, entry)) return;
  entry.onClosed = std::move(onClosed);
  popups_.push_back(entry);
  UpdateShield();
  Tween open = entry.controller->PlayOpenAnimation();
  if (onOpened) {
    // onOpened waits for the animation, or runs at once when there is none to complete. If the
    // load failed, neither callback is ever called.
    if (open.IsActive()) {
      engine().Service<TweenManager>().CreateSequence().Append(open).OnComplete(
          std::move(onOpened));
    } else {
      onOpened();
    }
  }
  Activated(entry);
}

void ScenePopupManager::Close(bool immediate, std::function<void()> onClosed) {
  Prune();
  if (!popups_.empty()) {
    CloseAt(popups_, popups_.size() - 1, immediate, std::move(onClosed));
  } else if (screens_.size() > 1) {
    CloseAt(screens_, screens_.size() - 1, immediate, std::move(onClosed));
  } else {
    Log::Warning("The last screen stays open");
  }
}

// Works for a scene anywhere in its stack, not just on top. A controller in neither stack, such as
// the menu's, is ignored.
void ScenePopupManager::Close(SceneController& controller, bool immediate) {
  Prune();
  for (auto* stack : {&popups_, &screens_}) {
    auto it = std::find_if(stack->begin(), stack->end(),
                           [&](const Entry& entry) { return entry.controller == &controller; });
    if (it == stack->end()) continue;
    if (stack == &screens_ && screens_.size() == 1) {
      Log::Warning("The last screen stays open");
      return;
    }
    CloseAt(*stack, static_cast<size_t>(it - stack->begin()), immediate, {});
    return;
  }
}

void ScenePopupManager::CloseAt(std::vector<Entry>& stack, size_t index, bool immediate,
                                std::function<void()> onClosed) {
  // Taken before the erase changes the size. Removing a scene from further down doesn't change
  // what is in front, so nothing is announced then.
  const bool wasTop = index + 1 == stack.size();
  Entry entry = stack[index];
  stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(index));
  if (&stack == &popups_) UpdateShield();
  Dismiss(entry, immediate, std::move(onClosed));
  if (!wasTop) return;
  if (!popups_.empty()) {
    Activated(popups_.back());
  } else if (!screens_.empty()) {
    // A screen was deactivated when another covered it and must be shown again; under a popup it
    // stayed active, so announcing it is enough. It keeps the data it had.
    if (&stack == &screens_) Reveal(screens_.back(), nullptr);
    Activated(screens_.back());
  }
}

void ScenePopupManager::Dismiss(Entry entry, bool immediate, std::function<void()> onClosed) {
  // Runs after the animation, when the manager itself may be gone: it holds only the engine.
  Engine* world = &engine();
  // The entry's own callback runs before the caller's, both after the unload. The scene is looked
  // up through its handle because it may have gone during the animation.
  auto finish = [world, scene = entry.scene, closed = entry.onClosed, onClosed] {
    if (Scene* live = scene.Get()) world->UnloadScene(*live);
    if (closed) closed();
    if (onClosed) onClosed();
  };
  // A screen hidden under another is inactive and closes without an animation.
  if (immediate || !entry.controller->isActiveAndEnabled()) return finish();
  // The scene is off its stack but still visible while it animates, so it must stop reacting.
  if (auto* group = entry.root->GetComponent<CanvasGroup>()) group->interactable = false;
  Tween close = entry.controller->PlayCloseAnimation();
  if (!close.IsActive()) return finish();
  engine().Service<TweenManager>().CreateSequence().Append(close).OnComplete(finish);
}

void ScenePopupManager::Reveal(Entry& entry, const std::any* data) {
  if (data) entry.controller->OnDataSet(*data);
  entry.root->SetActive(true);
  engine().SetActiveScene(*entry.scene);
  entry.controller->PlayOpenAnimation();
}

void ScenePopupManager::Activated(const Entry& entry) {
  onSceneActivated.Raise(entry.name);
}

void ScenePopupManager::LoadMenu(const std::string& name) {
  Prune();
  // After the prune a set scene means a live menu, so a second call does nothing, even with
  // another name. A failed load leaves the entry empty and can be tried again.
  if (menu_.scene) return;
  Load(name, kMenuOrder, Kind::Menu, {}, menu_);
}

void ScenePopupManager::ShowLoading() {
  if (loadingCount_++ > 0) return;
  GameObject& overlay = loadingOverlay();
  overlay.SetActive(true);
  Transform& spinner = *overlay.transform().children().front();
  // The last pulse may have been killed halfway, so the spinner starts again from full size.
  spinner.localScale = {1, 1, 1};
  spinnerPulse_ = engine()
                      .Service<TweenManager>()
                      .ScaleTo(spinner, {0.6f, 0.6f, 1}, 0.5)
                      .SetLoops(-1, LoopType::Yoyo)
                      .SetEase(Ease::InOutSine)
                      .SetUnscaled();
}

void ScenePopupManager::HideLoading(bool force) {
  // Stopping at 0 keeps a surplus hide from counting against the next ShowLoading, which starts
  // the overlay only when it finds 0.
  loadingCount_ = force ? 0 : std::max(0, loadingCount_ - 1);
  if (loadingCount_ > 0) return;
  spinnerPulse_.Kill();
  loadingOverlay().SetActive(false);
}

SceneController* ScenePopupManager::topScreen() const {
  return screens_.empty() ? nullptr : screens_.back().controller.Get();
}

SceneController* ScenePopupManager::topPopup() const {
  return popups_.empty() ? nullptr : popups_.back().controller.Get();
}

SceneController* ScenePopupManager::menu() const {
  return menu_.controller.Get();
}

std::vector<std::string> ScenePopupManager::screenNames() const {
  return LiveNames(screens_, [this](const Entry& entry) { return Alive(entry); });
}

std::vector<std::string> ScenePopupManager::popupNames() const {
  return LiveNames(popups_, [this](const Entry& entry) { return Alive(entry); });
}

GameObject& ScenePopupManager::Overlay(GameObject*& object, const char* name, int order,
                                       Color dim) {
  if (object && !object->destroyPending()) return *object;
  // Made in the manager's own scene, so it outlasts the scenes that are opened and unloaded.
  object = &engine().CreateGameObjectIn(gameObject().scene(), name);
  object->SetActive(false);
  object->AddComponent<Canvas>().sortingOrder = order;
  object->AddComponent<UIRect>(kCoverSize);
  object->AddComponent<Image>(Sprite::Solid(), dim);
  object->AddComponent<ScreenCover>();
  return *object;
}

GameObject& ScenePopupManager::shield() {
  return Overlay(shield_, "Shield", kPopupOrder, Color::Black().WithAlpha(kShieldAlpha));
}

GameObject& ScenePopupManager::loadingOverlay() {
  // Read before Overlay replaces the pointer; afterwards a new overlay could not be told from an
  // old one, and the spinner is added only to a new one.
  bool made = !loading_ || loading_->destroyPending();
  GameObject& overlay = Overlay(loading_, "Loading", kLoadingOrder, Color::Black().WithAlpha(0.5f));
  if (made) {
    GameObject& spinner = engine().CreateGameObject("Spinner", &overlay.transform());
    spinner.AddComponent<UIRect>(Vector2{120, 120});
    spinner.AddComponent<Image>(Sprite::Rounded(30), Color::White().WithAlpha(0.9f));
  }
  return overlay;
}

void ScenePopupManager::UpdateShield() {
  GameObject& cover = shield();
  if (popups_.empty()) {
    shieldFade_.Kill();
    cover.SetActive(false);
    return;
  }
  cover.GetComponent<Canvas>()->sortingOrder =
      popups_.back().root->GetComponent<Canvas>()->sortingOrder - 1;
  // When another popup opens over the first, the shield only moves up; the fade plays just when it
  // appears.
  if (cover.activeSelf()) return;
  cover.SetActive(true);
  Image& dim = *cover.GetComponent<Image>();
  // An earlier fade left its alpha behind, so it is reset to fade in from clear.
  dim.color.a = 0;
  shieldFade_ = engine().Service<TweenManager>().Fade(dim, kShieldAlpha, kShieldFadeSeconds);
}

void ScenePopupManager::Start() {
  OnFirstScene();
}

void ScenePopupManager::OnFirstScene() {
  if (!firstSceneName.empty()) ShowScreen(firstSceneName);
}

void ScenePopupManager::Update() {
  Prune();
  // TakeKeyBack is asked only on a frame with the key down. The menu never receives the key.
  if (!engine().Service<Input>().backKeyDown() || TakeKeyBack()) return;
  SceneController* target = topPopup() ? topPopup() : topScreen();
  if (target) target->OnKeyBack();
}

}  // namespace keystride
