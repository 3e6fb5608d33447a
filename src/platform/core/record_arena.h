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
// block per field. Equal values are stored once while the table is filled (an author or a speed
// table repeats on many rows); `Seal` forgets the index of them when the table is complete. The
// arena must outlive the spans it hands out; it never moves them.
class RecordArena {
 public:
  // `blockBytes`: the size of each block (a value larger than a block gets one of its own).
  explicit RecordArena(size_t blockBytes);
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;

  CompactText Keep(std::string_view text);
  template <class T>
  CompactList<T> Keep(std::span<const T> values) {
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

  // The bytes held in blocks, used or not.
  size_t capacity() const;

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
