#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/core/vector.h"

namespace keystride {

// A running hash (FNV-1a) of what a graphic draws, so that a frame can tell cheaply whether it
// would paint the same pixels as the one before.
class LookHash {
 public:
  void Add(std::string_view bytes) {
    for (char c : bytes) Mix(static_cast<unsigned char>(c));
    Mix(0xff);
  }
  void Add(float value) { AddBits(value); }
  void Add(int value) { AddBits(value); }
  void Add(bool value) { Mix(value ? 1 : 0); }
  void Add(const void* pointer) { AddBits(pointer); }
  void Add(Color c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
  void Add(Vector2 v) {
    Add(v.x);
    Add(v.y);
  }
  void Add(const Rect& r) {
    Add(r.x);
    Add(r.y);
    Add(r.width);
    Add(r.height);
  }
  uint64_t value() const { return value_; }

 private:
  template <class T>
  void AddBits(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) Mix(b);
  }
  void Mix(unsigned char byte) { value_ = (value_ ^ byte) * 0x100000001b3ull; }

  uint64_t value_ = 0xcbf29ce484222325ull;
};

}  // namespace keystride
