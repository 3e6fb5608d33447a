/*
 * Packs a text into one block, a length followed by the characters, and reads it back through a
 * single pointer. The pointer's lowest bit tells who frees the block: set for a heap copy made by
 * Own, clear for an arena span, which Release leaves alone. Reading has to go through Address,
 * which strips that bit.
 */
#include "platform/core/compact_text.h"

#include <cstring>
#include <ostream>

namespace keystride {
namespace {

constexpr unsigned char kLongText = 255;
constexpr uintptr_t kOwned = 1;

const char* Address(const char* encoded) {
  return reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(encoded) & ~kOwned);
}

}  // namespace

size_t CompactText::EncodedSize(std::string_view text) {
  // A text of 254 characters takes 255 bytes; one of 255 takes 260, as its first byte is the
  // marker 255 and four bytes of length follow.
  return (text.size() < kLongText ? 1 : 1 + sizeof(uint32_t)) + text.size();
}

const char* CompactText::Encode(char* at, std::string_view text) {
  char* chars = at + 1;
  if (text.size() < kLongText) {
    at[0] = static_cast<char>(text.size());
  } else {
    at[0] = static_cast<char>(kLongText);
    const auto size = static_cast<uint32_t>(text.size());
    std::memcpy(chars, &size, sizeof(size));
    chars += sizeof(size);
  }
  std::memcpy(chars, text.data(), text.size());
  return at;
}

const char* CompactText::Own(std::string_view text) {
  if (text.empty()) return nullptr;
  const char* at = Encode(new char[EncodedSize(text)], text);
  return reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(at) | kOwned);
}

void CompactText::Release() {
  if (reinterpret_cast<uintptr_t>(encoded_) & kOwned) delete[] Address(encoded_);
  encoded_ = nullptr;
}

CompactText& CompactText::operator=(const CompactText& other) {
  if (this != &other) {
    // Copied before the old text is released, so a failed allocation leaves this text unchanged.
    const char* copy = Own(other.view());
    Release();
    encoded_ = copy;
  }
  return *this;
}

CompactText& CompactText::operator=(CompactText&& other) noexcept {
  if (this != &other) {
    Release();
    encoded_ = other.encoded_;
    other.encoded_ = nullptr;
  }
  return *this;
}

std::string_view CompactText::view() const {
  if (!encoded_) return {};
  const char* at = Address(encoded_);
  const auto first = static_cast<unsigned char>(at[0]);
  if (first < kLongText) return {at + 1, first};
  uint32_t size = 0;
  std::memcpy(&size, at + 1, sizeof(size));
  return {at + 1 + sizeof(size), size};
}

std::ostream& operator<<(std::ostream& out, const CompactText& text) {
  return out << text.view();
}

}  // namespace keystride
