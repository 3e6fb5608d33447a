/*
 * Keeps an object's cached activity in step with its ancestors and turns changes into component
 * hooks. SetActive first refreshes the cache for the whole subtree and only then calls hooks, so a
 * hook sees the final state everywhere. Construction and destruction add and remove the id through
 * which handles find the object.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace keystride {

GameObject::GameObject(Engine& engine, Scene& scene, std::string name)
    : engine_(engine),
      id_(engine.objects().Add(this)),
      scene_(&scene),
      name_(std::move(name)),
      transform_(*this) {}

GameObject::~GameObject() {
  engine_.objects().Remove(id_);
}

void GameObject::RefreshActivity() {
  const Transform* parent = transform_.parent();
  const bool now = activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // nothing below can change either
  activeInHierarchy_ = now;
  for (Transform* child : transform_.children()) child->gameObject().RefreshActivity();
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  const bool wasActive = activeInHierarchy_;
  activeSelf_ = active;
  RefreshActivity();
  if (wasActive != activeInHierarchy_) PropagateActivity(activeInHierarchy_);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  raw->id_ = engine_.objects().Add(raw);
  // A component added to an object already marked for destruction inherits the mark, so it is
  // never started or updated.
  raw->destroyPending_ = destroyPending_;
  components_.push_back(std::move(component));
  engine_.RegisterComponent(raw);
  // On an inactive object both hooks wait until PropagateActivity reaches it.
  if (activeInHierarchy()) {
    raw->CallAwake();
    raw->CallEnableChange(true);
  }
}

void GameObject::PropagateActivity(bool nowActive) {
  // Hooks may add components or children; walk by index over what exists now.
  std::vector<Component*> current;
  current.reserve(components_.size());
  for (auto& component : components_) current.push_back(component.get());
  for (Component* component : current) {
    if (nowActive) component->CallAwake();
    component->CallEnableChange(nowActive);
  }
  std::vector<Transform*> children = transform_.children();
  for (Transform* child : children) {
    GameObject& object = child->gameObject();
    // A child switched off by itself stays inactive whatever its parent does, so its whole branch
    // is skipped.
    if (object.activeSelf_) object.PropagateActivity(nowActive);
  }
}

}  // namespace keystride
