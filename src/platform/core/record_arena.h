#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/compact_list.h"
#include "platform/core/compact_text.h"

namespace keystride {

// The texts and short lists of one table's records, kept in a few large blocks instead of a heap
// block per field. Values that repeat on many rows (an author, a speed table) can be stored once
// while the table is filled; `Seal` forgets the index of them when the table is complete. The
// arena must outlive the spans it hands out; it never moves them.
class RecordArena {
 public:
  // `blockBytes`: the size of each block (a value larger than a block gets one of its own).
  explicit RecordArena(size_t blockBytes);
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;

  // Stored anew: for a value of its own row (a title, an address), where looking for an equal one
  // would only cost time.
  CompactText Keep(std::string_view text);
  // Stored once for all equal texts and lists kept this way.
  CompactText KeepShared(std::string_view text);
  template <class T>
  CompactList<T> KeepShared(std::span<const T> values) {
    if (values.empty()) return {};
    const std::string_view bytes(reinterpret_cast<const char*>(values.data()), values.size_bytes());
    const char* at = Find(lists_, bytes);
    if (!at) {
      at = CompactList<T>::Encode(Allocate(CompactList<T>::EncodedSize(values), alignof(uint32_t)),
                                  values);
      lists_.emplace(std::string_view(at + sizeof(uint32_t), bytes.size()), at);
    }
    return CompactList<T>::InArena(at);
  }
  void Seal() {
    Index().swap(texts_);  // a cleared map would keep its buckets
    Index().swap(lists_);
  }

 private:
  // Stored values by their bytes (kept in the arena) → where they are encoded.
  using Index = std::unordered_map<std::string_view, const char*>;
  static const char* Find(const Index& index, std::string_view bytes);
  char* Allocate(size_t bytes, size_t alignment);

  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
  };
  size_t blockBytes_;
  std::vector<Block> blocks_;
  size_t used_ = 0;  // of the last block
  Index texts_;
  Index lists_;
};

}  // namespace keystride
