#pragma once

#include <cstdint>
#include <vector>

namespace keystride {

// Names one scene, game object or component of an engine for as long as it lives. An id is
// never given to another: its slot's generation moves on when the target goes.
struct ObjectID {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const ObjectID&) const = default;
};

// The engine's table from ids to live targets, so that a reference held across frames can ask
// whether its target still exists without scanning any list.
class ObjectRegistry {
 public:
  // A fresh id for `target`, which must call Remove before it goes.
  ObjectID Add(void* target);
  void Remove(ObjectID id);
  // The target of a live id; null once it has gone.
  void* Find(ObjectID id) const;

 private:
  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace keystride
