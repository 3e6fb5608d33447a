/*
 * Hands out ids that pack a slot index with that slot's generation, so a lookup is one array
 * access and one comparison. Remove raises the generation, which makes the slot's earlier id
 * stale, and puts the index on free_ for a later Add to reuse.
 */
#include "platform/core/object_registry.h"

namespace keystride {
namespace {

uint32_t IndexOf(ObjectID id) {
  return static_cast<uint32_t>(id.value & 0xffffffffu);
}
uint32_t GenerationOf(ObjectID id) {
  return static_cast<uint32_t>(id.value >> 32);
}

}  // namespace

ObjectID ObjectRegistry::Add(void* target) {
  uint32_t index;
  if (free_.empty()) {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = free_.back();
    free_.pop_back();
  }
  Slot& slot = slots_[index];
  slot.target = target;
  // Slot 2 in generation 3 gives 0x300000002. Generations start at 1, so even slot 0 does not
  // yield the null id.
  return ObjectID{(static_cast<uint64_t>(slot.generation) << 32) | index};
}

void ObjectRegistry::Remove(ObjectID id) {
  const uint32_t index = IndexOf(id);
  if (index >= slots_.size() || slots_[index].generation != GenerationOf(id)) return;
  Slot& slot = slots_[index];
  slot.target = nullptr;
  ++slot.generation;  // a wrapped generation is 0, which no id carries
  if (slot.generation == 0) slot.generation = 1;
  free_.push_back(index);
}

void* ObjectRegistry::Find(ObjectID id) const {
  const uint32_t index = IndexOf(id);
  if (!id || index >= slots_.size() || slots_[index].generation != GenerationOf(id)) return nullptr;
  return slots_[index].target;
}

}  // namespace keystride
