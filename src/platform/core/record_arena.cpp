/*
 * Packs encoded values one after another into the last block and opens a new block when the next
 * value does not fit. Shared texts are looked up by their bytes first, and only a miss is stored
 * and indexed. Pointers handed out stay good because growing the block list moves the owners of
 * the bytes, not the bytes.
 */
#include "platform/core/record_arena.h"

#include <algorithm>

namespace keystride {

RecordArena::RecordArena(size_t blockBytes) : blockBytes_(std::max<size_t>(blockBytes, 64)) {}

CompactText RecordArena::Keep(std::string_view text) {
  if (text.empty()) return {};
  // Even addresses: an arena span is told from an owned copy by its lowest bit.
  return CompactText::InArena(
      CompactText::Encode(Allocate(CompactText::EncodedSize(text), 2), text));
}

CompactText RecordArena::KeepShared(std::string_view text) {
  if (text.empty()) return {};
  if (const char* at = Find(texts_, text)) return CompactText::InArena(at);
  CompactText kept = Keep(text);
  // The key views the arena's copy, as the caller's text may be gone by the next lookup.
  texts_.emplace(kept.view(), kept.encoded_);
  return kept;
}

char* RecordArena::Allocate(size_t bytes, size_t alignment) {
  // Rounds up to a multiple of the alignment: 5 used bytes at alignment 4 start at 8.
  size_t start = (used_ + alignment - 1) / alignment * alignment;
  if (blocks_.empty() || start + bytes > blocks_.back().size) {
    const size_t size = std::max(blockBytes_, bytes);
    // What was left of the previous block stays unused, since used_ now counts in this one.
    blocks_.push_back({std::make_unique_for_overwrite<char[]>(size), size});
    start = 0;
  }
  used_ = start + bytes;
  return blocks_.back().bytes.get() + start;
}

const char* RecordArena::Find(const Index& index, std::string_view bytes) {
  auto found = index.find(bytes);
  return found == index.end() ? nullptr : found->second;
}

}  // namespace keystride
