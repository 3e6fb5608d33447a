#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>

namespace keystride {

// Reuses items (scene objects, views, effects) instead of making new ones. The pool does not
// own them: they belong to their scene, and the pool must not outlive it.
template <class T>
class ObjectPool {
 public:
  using Create = std::function<T&()>;
  using Hook = std::function<void(T&)>;

  explicit ObjectPool(Create create, Hook onGet = {}, Hook onRelease = {})
      : create_(std::move(create)), onGet_(std::move(onGet)), onRelease_(std::move(onRelease)) {}

  // The idle item released longest ago, or a new one.
  T& Get() {
    if (idle_.empty()) Prewarm(1);
    T& item = *idle_.front();
    idle_.pop_front();
    if (onGet_) onGet_(item);
    return item;
  }
  // An item that is already idle is not taken twice (it would be handed out twice).
  void Release(T& item) {
    if (std::find(idle_.begin(), idle_.end(), &item) != idle_.end()) return;
    if (onRelease_) onRelease_(item);
    idle_.push_back(&item);
  }
  // Makes items until `count` are idle.
  void Prewarm(size_t count) {
    while (idle_.size() < count) {
      T& item = create_();
      ++made_;
      if (onRelease_) onRelease_(item);
      idle_.push_back(&item);
    }
  }
  size_t CountInactive() const { return idle_.size(); }
  size_t CountAll() const { return made_; }

 private:
  Create create_;
  Hook onGet_;
  Hook onRelease_;
  std::deque<T*> idle_;
  size_t made_ = 0;
};

}  // namespace keystride
