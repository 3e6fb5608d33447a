#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

namespace keystride {

class RecordArena;

// A record's short list of plain values that costs one pointer: either a span of a table's
// `RecordArena` (equal lists of a table share one) or a heap copy of its own. It is replaced
// whole, never grown in place. Copies own their values, as `CompactText`'s do.
template <class T>
class CompactList {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(uint32_t));

 public:
  using value_type = T;
  using const_iterator = const T*;

  CompactList() = default;
  CompactList(std::span<const T> values) : encoded_(Own(values)) {}
  CompactList(std::initializer_list<T> values)
      : CompactList(std::span<const T>(values.begin(), values.size())) {}
  CompactList(const std::vector<T>& values) : CompactList(std::span<const T>(values)) {}
  CompactList(const CompactList& other) : encoded_(Own(other.span())) {}
  CompactList(CompactList&& other) noexcept : encoded_(other.encoded_) { other.encoded_ = nullptr; }
  CompactList& operator=(const CompactList& other) {
    if (this != &other) Replace(Own(other.span()));
    return *this;
  }
  CompactList& operator=(CompactList&& other) noexcept {
    if (this != &other) {
      Replace(other.encoded_);
      other.encoded_ = nullptr;
    }
    return *this;
  }
  ~CompactList() { Replace(nullptr); }

  size_t size() const {
    if (!encoded_) return 0;
    uint32_t count = 0;
    std::memcpy(&count, Address(), sizeof(count));
    return count;
  }
  bool empty() const { return encoded_ == nullptr; }
  const T* data() const {
    return encoded_ ? reinterpret_cast<const T*>(Address() + sizeof(uint32_t)) : nullptr;
  }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  const T& operator[](size_t index) const { return data()[index]; }
  std::span<const T> span() const { return {data(), size()}; }
  operator std::span<const T>() const { return span(); }

  friend bool operator==(const CompactList& a, std::span<const T> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

  // The bytes an arena spends on `values`: their count and the values.
  static size_t EncodedSize(std::span<const T> values) {
    return sizeof(uint32_t) + values.size() * sizeof(T);
  }

 private:
  friend class RecordArena;
  static constexpr uintptr_t kOwned = 1;

  // `at` holds EncodedSize(values) bytes, aligned for uint32_t.
  static const char* Encode(char* at, std::span<const T> values) {
    const auto count = static_cast<uint32_t>(values.size());
    std::memcpy(at, &count, sizeof(count));
    std::memcpy(at + sizeof(count), values.data(), values.size_bytes());
    return at;
  }
  static CompactList InArena(const char* encoded) {
    CompactList list;
    list.encoded_ = encoded;
    return list;
  }
  // A heap copy, marked by the lowest bit (arena spans start at aligned addresses).
  static const char* Own(std::span<const T> values) {
    if (values.empty()) return nullptr;
    char* at = static_cast<char*>(::operator new(EncodedSize(values)));
    Encode(at, values);
    return reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(at) | kOwned);
  }
  const char* Address() const {
    return reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(encoded_) & ~kOwned);
  }
  void Replace(const char* encoded) {
    if (reinterpret_cast<uintptr_t>(encoded_) & kOwned) {
      ::operator delete(const_cast<char*>(Address()));
    }
    encoded_ = encoded;
  }

  const char* encoded_ = nullptr;  // null for the empty list
};

}  // namespace keystride
