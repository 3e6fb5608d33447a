/*
 * Stores values either in inline_ or in one heap block, and heap_ alone decides which: data()
 * returns the block when there is one. Copies and conversions go through Assign, growth goes
 * through Reallocate, and a move hands over the block. Clearing a list keeps its block, so
 * refilling it needs no new allocation.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace keystride {

// A list of plain values that keeps up to N of them inside itself and only goes to the heap
// beyond that: a record with a short list then costs one heap block less.
template <class T, size_t N>
class SmallVector {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  SmallVector() = default;
  SmallVector(std::initializer_list<T> values) { Assign(values.begin(), values.size()); }
  SmallVector(const std::vector<T>& values) { Assign(values.data(), values.size()); }
  SmallVector(const SmallVector& other) { Assign(other.data(), other.size()); }
  SmallVector(SmallVector&& other) noexcept { *this = std::move(other); }
  SmallVector& operator=(const SmallVector& other) {
    if (this != &other) Assign(other.data(), other.size());
    return *this;
  }
  SmallVector& operator=(SmallVector&& other) noexcept {
    if (this == &other) return *this;
    heap_ = std::move(other.heap_);
    // The source has lost its block, so it must return to the inline capacity; a larger one would
    // let push_back write past inline_.
    capacity_ = std::exchange(other.capacity_, static_cast<uint32_t>(N));
    size_ = std::exchange(other.size_, 0);
    if (!heap_) std::copy_n(other.inline_, size_, inline_);
    return *this;
  }

  T* data() { return heap_ ? heap_.get() : inline_; }
  const T* data() const { return heap_ ? heap_.get() : inline_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](size_t index) { return data()[index]; }
  const T& operator[](size_t index) const { return data()[index]; }

  void push_back(T value) {
    // With N = 4, the fifth value moves the list to a block of 8. `value` is a copy, so pushing an
    // element of this same list survives the move.
    if (size_ == capacity_) Reallocate(2 * static_cast<size_t>(capacity_));
    data()[size_++] = value;
  }
  void clear() { size_ = 0; }

  friend bool operator==(const SmallVector& a, std::span<const T> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  void Assign(const T* values, size_t count) {
    // A new block is exactly `count` long. `values` must not point into this list, because the old
    // block is freed before the copy.
    if (count > capacity_) {
      heap_ = std::make_unique_for_overwrite<T[]>(count);
      capacity_ = static_cast<uint32_t>(count);
    }
    std::copy_n(values, count, data());
    size_ = static_cast<uint32_t>(count);
  }
  void Reallocate(size_t capacity) {
    auto grown = std::make_unique_for_overwrite<T[]>(capacity);
    // data() must still return the old storage here, so heap_ is replaced only after the copy.
    std::copy_n(data(), size_, grown.get());
    heap_ = std::move(grown);
    capacity_ = static_cast<uint32_t>(capacity);
  }

  std::unique_ptr<T[]> heap_;  // null while the values fit inside
  uint32_t size_ = 0;
  uint32_t capacity_ = N;
  T inline_[N]{};
};

}  // namespace keystride
