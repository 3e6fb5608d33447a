#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace keystride {

// A multicast event. Raising one with no subscriber does nothing.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int Subscribe(Handler handler) {
    int id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
  }
  void Unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
  }
  void Clear() { handlers_.clear(); }
  bool HasSubscribers() const { return !handlers_.empty(); }

  void Raise(Args... args) const {
    auto snapshot = handlers_;  // a handler may unsubscribe while the event is raised
    for (auto& [id, handler] : snapshot) handler(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

}  // namespace keystride
